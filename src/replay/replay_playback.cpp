// Watching a recorded battle: speed, pause, steps and seeks over the headless player.
#include "replay/internal/replay_playback.h"

#include <allegro.h>

#include "core/long_work.h"
#include "replay/internal/replay_player.h"
#include "replay/replay.h"

namespace {

// Indexed by pb->speed, as REPLAY_SPEED_QUARTERS is, so both tables must keep the same order and
// length.
const char *const SPEED_TEXTS[REPLAY_SPEED_COUNT] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x", "16x"};

// Runs one recording tick and notes where it stopped.
bool step(replay_playback *pb, void (*after_tick)(const world *, void *), void *ctx)
{
    // after_tick sees only ticks that agreed with the recording. On a mismatch the world has
    // already moved on by that tick, but the callback is not run for it.
    const int r = replay_player_step(pb->player);
    // The last recorded tick still returns OK; at_end is set by the next attempt. With a length of
    // 100, the step that reaches tick 100 succeeds and the one after it ends the playback.
    if (r == REPLAY_STEP_END) {
        pb->at_end = true;
        return false;
    }
    if (r == REPLAY_STEP_OUT_OF_SYNC) {
        pb->desync_tick = replay_player_desync_tick(pb->player);
        return false;
    }
    if (after_tick)
        after_tick(replay_player_world(pb->player), ctx);
    return true;
}

}  // namespace

void replay_playback_seek(replay_playback *pb, int64_t tick)
{
    const int64_t length = replay_player_length(pb->player);
    if (tick < 0)
        tick = 0;
    if (tick > length)
        tick = length;
    replay_player_seek_begin(pb->player, static_cast<int>(tick));
    // Kept here besides the player's own target, so that repeated seek commands add up while the
    // work is still running.
    pb->seek_target = tick;
    pb->carry = 0;
    if (pb->seeking)
        return;  // the seek under way goes on to the new tick
    pb->seeking = true;
    // The work goes on only while this playback waits for it: one begun anew, or reset when
    // its player went, waits for none.
    static int last_job = 0;
    // The counter is shared by all playbacks, so no two jobs have the same number. The lambdas
    // hold pb by pointer and read it even for a stale job, so the playback must outlive the queued
    // work.
    const int job = pb->seek_job = ++last_job;
    long_work w;
    // Returns true when there is nothing left to do, which is also the answer for a job the
    // playback no longer waits for.
    w.slice = [pb, job](int ticks) {
        return pb->seek_job != job || replay_player_seek_on(pb->player, ticks);
    };
    w.progress = [pb, job] {
        return pb->seek_job == job ? replay_player_seek_progress(pb->player) : 1.0;
    };
    // Runs the same cleanup whether or not the seek was completed, taking at_end from where the
    // player really stands; only a completed one calls settled. The pause state is left alone.
    w.finish = [pb, job](bool done) {
        if (pb->seek_job != job)
            return;
        pb->seek_job = 0;
        pb->seeking = false;
        pb->at_end = replay_player_tick(pb->player) >= replay_player_length(pb->player);
        pb->carry = 0;
        if (done && pb->settled)
            pb->settled(replay_player_world(pb->player));
    };
    queue_long_work(std::move(w));
}

replay_command replay_command_of_key(int key, bool shift)
{
    // Allegro's key value holds the scancode in the high byte and the character in the low one.
    // Scancodes are matched first, and shift matters only for the left and right arrows.
    switch (key >> 8) {
    case KEY_SPACE:
        return REPLAY_PAUSE;
    case KEY_UP:
    case KEY_PLUS_PAD:
        return REPLAY_FASTER;
    case KEY_DOWN:
    case KEY_MINUS_PAD:
        return REPLAY_SLOWER;
    case KEY_LEFT:
        return shift ? REPLAY_LONG_BACK : REPLAY_BACK;
    case KEY_RIGHT:
        return shift ? REPLAY_LONG_FORWARD : REPLAY_FORWARD;
    case KEY_HOME:
        return REPLAY_TO_START;
    case KEY_END:
        return REPLAY_TO_END;
    }
    // By character, whatever key gives it on the player's layout.
    switch (key & 0xff) {
    case '+':
    case '=':
        return REPLAY_FASTER;
    case '-':
        return REPLAY_SLOWER;
    case '.':
        return REPLAY_STEP;
    }
    return REPLAY_NOTHING;
}

// Resetting the whole struct also drops seek_job, so a seek queued earlier for this playback does
// nothing more.
void replay_playback_begin(replay_playback *pb, replay_player *player, int screen_rate)
{
    *pb = replay_playback{};
    pb->player = player;
    pb->recording_rate = replay_player_header(player).logic_framerate;
    // A rate of 0 would make tick_cost 0 in replay_playback_advance, and each call would then run
    // up to its limit of ticks.
    pb->screen_rate = screen_rate > 0 ? screen_rate : 1;
}

// Returns true only for commands that start or redirect a seek; speed, pause and single steps
// return false.
bool replay_playback_command(replay_playback *pb, replay_command c,
                             void (*after_tick)(const world *, void *), void *ctx)
{
    // Seeks count from where a seek under way is going.
    const int64_t now = pb->seeking ? pb->seek_target : replay_player_tick(pb->player);
    const int64_t rate = pb->recording_rate;
    switch (c) {
    case REPLAY_NOTHING:
        return false;
    case REPLAY_PAUSE:
        pb->paused = !pb->paused;
        pb->carry = 0;
        return false;
    case REPLAY_FASTER:
        if (pb->speed < REPLAY_SPEED_COUNT - 1)
            pb->speed++;
        return false;
    case REPLAY_SLOWER:
        if (pb->speed > 0)
            pb->speed--;
        return false;
    case REPLAY_STEP:
        // A single step works only while paused, and not during a seek, which is moving the same
        // player.
        if (pb->paused && !pb->seeking)
            step(pb, after_tick, ctx);
        return false;
    case REPLAY_BACK:
        // The sum may fall below 0 or past the end; replay_playback_seek clamps it.
        replay_playback_seek(pb, now - REPLAY_SEEK_SECONDS * rate);
        return true;
    case REPLAY_FORWARD:
        replay_playback_seek(pb, now + REPLAY_SEEK_SECONDS * rate);
        return true;
    case REPLAY_LONG_BACK:
        replay_playback_seek(pb, now - REPLAY_LONG_SEEK_SECONDS * rate);
        return true;
    case REPLAY_LONG_FORWARD:
        replay_playback_seek(pb, now + REPLAY_LONG_SEEK_SECONDS * rate);
        return true;
    case REPLAY_TO_START:
        replay_playback_seek(pb, 0);
        return true;
    case REPLAY_TO_END:
        replay_playback_seek(pb, replay_player_length(pb->player));
        return true;
    }
    return false;
}

void replay_playback_advance(replay_playback *pb, void (*after_tick)(const world *, void *),
                             void *ctx)
{
    if (pb->paused || pb->at_end || pb->seeking)
        return;
    // Recording ticks per screen tick = speed × recording rate / screen rate, counted exactly
    // in units of a quarter of a screen second.
    const int64_t tick_cost = 4 * int64_t(pb->screen_rate);
    pb->carry += int64_t(REPLAY_SPEED_QUARTERS[pb->speed]) * pb->recording_rate;
    int ran = 0;
    while (pb->carry >= tick_cost) {
        pb->carry -= tick_cost;
        // Once the limit is reached with another tick still due, the backlog is dropped instead of
        // carried over, so a slow machine plays slower and does not fall further behind with each
        // call.
        if (ran++ == REPLAY_MOST_TICKS_PER_STEP || !step(pb, after_tick, ctx)) {
            pb->carry = 0;
            return;
        }
    }
}

bool replay_playback_audible(const replay_playback *pb)
{
    return pb->speed <= REPLAY_SPEED_REAL_TIME;
}

const char *replay_speed_text(int speed)
{
    return speed >= 0 && speed < REPLAY_SPEED_COUNT ? SPEED_TEXTS[speed] : "?";
}

int64_t watch_end_start_tick(const replay_header &h)
{
    // A battle that did not end while recorded counts back from the end of the recording. The
    // product is widened to 64 bits before multiplying, and a short battle starts at 0.
    const int64_t end = h.end_tick >= 0 ? int64_t(h.end_tick) : int64_t(h.tick_count);
    const int64_t start = end - int64_t(WATCH_END_SECONDS) * h.logic_framerate;
    return start > 0 ? start : 0;
}

int64_t watch_end_stop_tick(const replay_header &h)
{
    const int64_t recorded = h.tick_count;
    if (h.end_tick < 0)
        return recorded;
    // end_tick is the index of the tick that ended the battle, and the + 1 turns it into a player
    // position: if tick 99 ended it, the player stands at 100 afterwards. The recording's own
    // length caps the result.
    const int64_t stop =
        int64_t(h.end_tick) + 1 + int64_t(WATCH_AFTER_END_SECONDS) * h.logic_framerate;
    return stop < recorded ? stop : recorded;
}
