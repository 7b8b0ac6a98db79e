// How a recorded battle is watched, without a screen: the speed, pause, single steps and
// seeking that the replay screen's keys ask for, and how many of the recording's ticks each
// tick of the screen runs. The replay screen adds the keys, the sound and the drawing.
#pragma once

#include <cstdint>

struct replay_header;
struct replay_player;
struct world;

// Speeds, slowest first: quarters of real time.
constexpr int REPLAY_SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int REPLAY_SPEED_COUNT = 7;
constexpr int REPLAY_SPEED_HALF = 1;       // 1/2x
constexpr int REPLAY_SPEED_REAL_TIME = 2;  // 1x
constexpr int REPLAY_SEEK_SECONDS = 5;
constexpr int REPLAY_LONG_SEEK_SECONDS = 30;
// More recording ticks than this in one screen tick are not caught up (a recording at a far
// higher tick rate than the screen's, at 16x).
constexpr int REPLAY_MOST_TICKS_PER_STEP = 128;

enum replay_command {
    REPLAY_NOTHING,
    REPLAY_PAUSE,  // pause or resume
    REPLAY_FASTER,
    REPLAY_SLOWER,
    REPLAY_STEP,  // one tick, while paused
    REPLAY_BACK,  // REPLAY_SEEK_SECONDS back
    REPLAY_FORWARD,
    REPLAY_LONG_BACK,  // REPLAY_LONG_SEEK_SECONDS back
    REPLAY_LONG_FORWARD,
    REPLAY_TO_START,
    REPLAY_TO_END,
};

// The command of a key as readkey gives it (scancode in bits 8-15, character below) with
// Shift held or not: Space pause, Up/Down or +/- speed, `.` one tick, Left/Right seek
// (farther with Shift), Home/End start and end.
replay_command replay_command_of_key(int key, bool shift);

struct replay_playback {
    replay_player *player = nullptr;  // not owned
    uint32_t recording_rate = 100;    // the recording's ticks per second
    int screen_rate = 100;            // the screen's ticks per second
    int speed = REPLAY_SPEED_REAL_TIME;
    bool paused = false;
    bool at_end = false;   // the last step found no tick left
    int desync_tick = -1;  // where a checkpoint differed, once seen
    int64_t carry = 0;     // progress towards the next recording tick
    bool seeking = false;  // a seek waits for the loop (long work): no tick runs meanwhile
    int64_t seek_target = 0;
    int seek_job = 0;  // which long work that is; reset the record (player gone) to drop it
    // Called with the world when a seek has ended (the world then holds no events). May be null.
    void (*settled)(const world *) = nullptr;
};

void replay_playback_begin(replay_playback *pb, replay_player *player, int screen_rate);
// Applies a command. Returns true when it queued a seek (see replay_playback_seek).
bool replay_playback_command(replay_playback *pb, replay_command c,
                             void (*after_tick)(const world *, void *), void *ctx);
// One tick of the screen: runs the recording's ticks due at the speed, calling `after_tick`
// after each with the world holding that tick's events. Stops at the end and where it went
// out of sync.
void replay_playback_advance(replay_playback *pb, void (*after_tick)(const world *, void *),
                             void *ctx);
// Moves the recording to `tick`, clamped to 0..its length, like a seek key: queued as long
// work, the loop runs it between ticks and then calls `settled`. A seek asked for while one
// is under way changes where that one goes.
void replay_playback_seek(replay_playback *pb, int64_t tick);
// Sounds are heard at real time and slower.
bool replay_playback_audible(const replay_playback *pb);
// "1/4x", "1/2x", "1x" ... "16x".
const char *replay_speed_text(int speed);

// How it ended: from the end box of a battle, its last seconds watched at half speed.
constexpr int WATCH_END_SECONDS = 15;
// ... and a moment after its end, to see the end box come; not the whole wait at the end box
// before the key was pressed, which may be long.
constexpr int WATCH_AFTER_END_SECONDS = 2;
// Where that watch starts: WATCH_END_SECONDS of battle before the tick the battle ended in
// (before the last tick recorded when it has not ended), never before tick 0.
int64_t watch_end_start_tick(const replay_header &h);
// Where it stops: WATCH_AFTER_END_SECONDS of battle after the tick the battle ended in, or at
// the last tick recorded when that comes first (or the battle has not ended).
int64_t watch_end_stop_tick(const replay_header &h);
