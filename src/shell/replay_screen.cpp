// The replay screen's glue: the file read and the player built on entry, keys read each tick,
// the recording's sounds and tunes played, the battle drawn with the overlay over it. A file
// that cannot be used shows its message in a box; a key then leads back. The same screen,
// under a state id of its own, shows how the battle in play ended: its recording so far,
// from its last seconds to a moment after its end at half speed, then back to its end box.
#include "shell/replay_screen.h"

#include <allegro.h>

#include <string>

#include "audio/music.h"
#include "core/battle_clock.h"
#include "core/paths.h"
#include "core/settings.h"
#include "display/progress_bar.h"
#include "display/stars.h"
#include "menu/message_box.h"
#include "replay/replay_choosing.h"
#include "replay/replays.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"
#include "session/game_states.h"
#include "view/game_draw.h"
#include "view/replay_overlay.h"
#include "world/world.h"

namespace {

// The file the command line gave to play first, and whether the screen has yet to play it.
replay_choice at_start;
bool at_start_waiting = false;

struct screen {
    replay_choice choice;
    replay_player *player = nullptr;
    replay_playback playback;
    std::string error;    // why the file cannot be played; empty when it plays
    std::string warning;  // another build or game.dat made it
    bool ambience_on = false;
    int own_state = STATE_REPLAY;  // the id under which the screen runs
    bool watching_end = false;     // how the battle in play ended: back at watch_stop
    int64_t watch_stop = 0;        // the tick the watch of a battle's end returns at
};
screen now;

// The tune a battle in this state plays: after a seek the tune changes passed over are lost.
void follow_music(const world *w)
{
    music_play(battle_tune(w));
}

// After each recording tick: its sounds while audible, its tune changes always.
void play_events(const world *w, void *)
{
    play_battle_events(w, replay_playback_audible(&now.playback));
}

// The battle's ambience loop plays while the battle is heard running.
void update_ambience()
{
    const replay_playback &pb = now.playback;
    const bool want = now.player && !pb.paused && !pb.at_end && pb.desync_tick < 0 &&
                      replay_playback_audible(&pb);
    if (want == now.ambience_on)
        return;
    now.ambience_on = want;
    if (want)
        start_game_ambience();
    else
        game_deinit();  // stops the ambience, and nothing else
}

// After a seek: the battle's tune as it stands there, its ambience as it plays on.
void settled(const world *w)
{
    follow_music(w);
    update_ambience();
}

void release()
{
    replay_player_destroy(now.player);
    now.player = nullptr;
    now.playback = replay_playback{};  // a seek still queued for it is dropped
    if (now.ambience_on)
        game_deinit();
    now.ambience_on = false;
}

int replay_id()
{
    return STATE_REPLAY;
}

int watch_end_id()
{
    return STATE_WATCH_END;
}

// Starts the screen over: nothing played, nothing to say.
void begin_screen(const replay_choice &choice, int own_state, bool watching_end)
{
    release();
    now.choice = choice;
    now.own_state = own_state;
    now.watching_end = watching_end;
    now.error.clear();
    now.warning.clear();
}

// Builds the player of a readable recording and stands at its start. False with now.error set.
bool begin_playing(const replay &r, const keyframe_series *keys = nullptr)
{
    music_stop();
    now.player = replay_player_create(r, draw_terrain_progress, nullptr, &now.error, keys);
    if (!now.player) {
        if (now.error.empty())
            now.error = "Not enough memory to play this battle";
        return false;
    }
    replay_playback_begin(&now.playback, now.player, settings.logic_framerate);
    now.playback.settled = settled;
    return true;
}

void replay_init()
{
    const bool first_from_command_line = at_start_waiting;
    at_start_waiting = false;
    begin_screen(first_from_command_line ? at_start : chosen_replay(), STATE_REPLAY, false);

    replay r;
    std::string message;
    if (read_replay_file(now.choice.path.c_str(), r, message) != replay_status::ok) {
        now.error = message;
        if (now.choice.attract)
            attract_refused = true;
        return;
    }
    if (!begin_playing(r))
        return;
    uint64_t hash = 0;
    if (!hash_data_file(data_path, hash))
        hash = 0;
    now.warning = replay_identity_warning(replay_player_header(now.player), hash);
    music_play(TUNE_BATTLE);
    update_ambience();
}

// The battle in play has ended: its recording, complete to the tick just run, from its last
// seconds at half speed. This program made it: no identity to warn about.
void watch_end_init()
{
    replay_choice back;
    back.back_state = STATE_CONTINUE_GAME;
    begin_screen(back, STATE_WATCH_END, true);

    replay r;
    const keyframe_series *keys = battle_recording_keyframes(battle_in_play());
    if (!battle_recording_of(battle_in_play(), r)) {
        now.error = "This battle was not recorded";
        return;
    }
    const int64_t start = watch_end_start_tick(r.header);
    now.watch_stop = watch_end_stop_tick(r.header);
    if (!begin_playing(r, keys))
        return;
    // Run by the loop before the screen shows; then the music follows.
    replay_playback_seek(&now.playback, start);
    now.playback.speed = REPLAY_SPEED_HALF;
}

void replay_deinit()
{
    release();
}

int replay_logic()
{
    step_star_layers();
    const int back = now.choice.back_state;
    if (!now.player) {
        // The idle show leaves quietly; a chosen file shows its box until a key.
        if (now.choice.attract)
            return back;
        while (keypressed())
            if (!is_screenshot_key(readkey()))
                return back;
        return now.own_state;
    }
    while (keypressed()) {
        const int k = readkey();
        if (is_screenshot_key(k))
            continue;
        if (now.choice.attract || (k >> 8) == KEY_ESC)
            return back;
        const bool shift = key_shifts & KB_SHIFT_FLAG;
        replay_playback_command(&now.playback, replay_command_of_key(k, shift), play_events,
                                nullptr);
    }
    replay_playback_advance(&now.playback, play_events, nullptr);
    update_ambience();
    if (now.choice.attract && (now.playback.at_end || now.playback.desync_tick >= 0))
        return back;
    if (now.watching_end &&
        (now.playback.at_end || replay_player_tick(now.player) >= now.watch_stop))
        return back;
    return now.own_state;
}

void replay_draw(BITMAP *target)
{
    if (!now.player) {
        draw_background(target);
        if (!now.choice.attract)
            draw_message_box(target, now.error);
        return;
    }
    draw_world(target, replay_player_world(now.player));

    const replay_playback &pb = now.playback;
    const int tick = replay_player_tick(now.player);
    const int length = replay_player_length(now.player);
    replay_overlay o;
    o.clock = battle_clock_text(tick, pb.recording_rate);
    o.length = battle_clock_text(length, pb.recording_rate);
    o.speed = replay_speed_text(pb.speed);
    o.paused = pb.paused;
    o.at_end = pb.at_end;
    o.progress = length > 0 ? double(tick) / length : 1.0;
    if (pb.desync_tick >= 0)
        o.desync = "out of sync at " + battle_clock_text(pb.desync_tick, pb.recording_rate);
    o.warning = now.warning;
    o.attract = now.choice.attract;
    draw_replay_overlay(target, o);
}

}  // namespace

void replay_state(state *s)
{
    s->id = replay_id;
    s->init = replay_init;
    s->deinit = replay_deinit;
    s->logic = replay_logic;
    s->draw = replay_draw;
}

void watch_end_state(state *s)
{
    s->id = watch_end_id;
    s->init = watch_end_init;
    s->deinit = replay_deinit;
    s->logic = replay_logic;
    s->draw = replay_draw;
}

void play_replay_at_start(const char *path)
{
    at_start.path = path;
    at_start.back_state = STATE_MAIN_MENU;
    at_start.attract = false;
    at_start_waiting = true;
}
