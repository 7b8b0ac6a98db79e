// Program entry: read the command line, start up, run the states until one ends the program,
// shut down.
#include <allegro.h>

#include <cstdio>

#include <unistd.h>

#include "audio/music.h"
#include "battle/game_states.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

int main(int argc, char **argv)
{
    command_line args;
    if (parse_command_line(argc, argv, &args) != 0) {
        std::fprintf(stderr, "kestrawn: --seed takes a whole number from 0 to 4294967295\n");
        return 2;
    }
    if (args.has_seed)
        give_next_battle_seed(args.seed);
    if (startup() != 0)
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
