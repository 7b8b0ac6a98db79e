// Program entry: read the command line, start up, run the states until one ends the program,
// shut down.
#include <allegro.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "audio/music.h"
#include "core/state.h"
#include "session/game_states.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "shell/replay_commands.h"
#include "shell/replay_screen.h"
#include "shell/startup.h"

int main(int argc, char **argv)
{
    command_line args;
    const int parsed = parse_command_line(argc, argv, &args);
    if (parsed == COMMAND_LINE_BAD_SEED) {
        std::fprintf(stderr, "kestrawn: --seed takes a whole number from 0 to 4294967295\n");
        return 2;
    }
    if (parsed == COMMAND_LINE_BAD_OPPONENTS) {
        std::fprintf(stderr, "kestrawn: --opponents takes 8, 16, 32 or 64\n");
        return 2;
    }
    if (parsed == COMMAND_LINE_BAD_REPLAY) {
        std::fprintf(stderr, "kestrawn: --play, --verify and --info take one replay file, "
                             "and only one of them may be given\n");
        return 2;
    }
    if (parsed == COMMAND_LINE_UNKNOWN) {
        std::fprintf(stderr, "kestrawn: unknown option '%s'\n", args.unknown);
        print_usage(stderr);
        return 2;
    }
    if (args.action == ACTION_HELP) {
        print_usage(stdout);
        return 0;
    }
    if (args.action == ACTION_VERSION) {
        print_version(stdout);
        return 0;
    }
    if (args.action == ACTION_VERIFY || args.action == ACTION_INFO)
        return run_headless_replay_command(args.action, args.replay_path);
    if (args.has_seed)
        give_next_battle_seed(args.seed);
    if (args.opponents)
        give_next_battle_opponents(args.opponents);
    // An installed game may start in another directory: a replay named relative to the one
    // it was started in is found from there.
    std::string replay_file = args.replay_path ? args.replay_path : "";
    const std::string started_in = place_player_files();
    if (!started_in.empty() && !replay_file.empty() && replay_file[0] != '/')
        replay_file = started_in + "/" + replay_file;
    int first_state = STATE_TITLE;
    if (args.action == ACTION_PLAY) {
        play_replay_at_start(replay_file.c_str());
        first_state = STATE_REPLAY;
    }
    if (startup(first_state) != 0)
        return 1;
    main_loop();
    shutdown();
    if (!music_release()) {
        // A music thread is stuck inside the module library, which cannot be interrupted:
        // the settings are saved, so end without the exit routines that would free what
        // it still reads.
        allegro_exit();
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
}
END_OF_MAIN()
