// The keyboard's presses as events, from the library's low-level callback to the ticks.
#include "input/key_events.h"

#include <allegro.h>

#include <array>
#include <mutex>

namespace {

constexpr int RELEASE_BIT = 0x80;
// Far more events than a player makes between two ticks, or in a long wait of the loop.
constexpr int QUEUE_SIZE = 1024;

// Written by the keyboard's thread, read by the main loop's.
std::mutex queue_lock;
std::array<unsigned char, QUEUE_SIZE> queue;
int queue_head = 0;  // the oldest event
int queue_count = 0;
bool queue_overflowed = false;

// Main thread only: what the events said so far.
std::array<bool, KEY_MAX> down{};    // by the events seen: the key is down
std::array<int, KEY_MAX> waiting{};  // presses not yet handed to a tick
std::array<bool, KEY_MAX> this_tick{};
std::array<bool, KEY_MAX> owned{};  // the shell's keys

bool valid(int key_number)
{
    return key_number > 0 && key_number < KEY_MAX;
}

// Moves the queued events into `down` and `waiting`.
void collect()
{
    std::array<unsigned char, QUEUE_SIZE> taken;
    int count = 0;
    bool overflowed = false;
    {
        std::lock_guard<std::mutex> hold(queue_lock);
        for (; count < queue_count; count++)
            taken[count] = queue[(queue_head + count) % QUEUE_SIZE];
        queue_head = 0;
        queue_count = 0;
        overflowed = queue_overflowed;
        queue_overflowed = false;
    }
    for (int i = 0; i < count; i++) {
        const int k = taken[i] & ~RELEASE_BIT;
        if (!valid(k))
            continue;
        if (taken[i] & RELEASE_BIT) {
            down[k] = false;
        } else if (!down[k]) {
            down[k] = true;
            waiting[k]++;
        }
    }
    // Events were lost (a release among them, perhaps): the keys are taken as the library
    // holds them now, so that a key is not thought down for ever.
    if (overflowed)
        for (int k = 1; k < KEY_MAX; k++)
            down[k] = key[k] != 0;
}

void low_level_callback(int scancode)
{
    key_event_arrived(scancode);
}
END_OF_STATIC_FUNCTION(low_level_callback)

}  // namespace

void key_events_install()
{
    keyboard_lowlevel_callback = low_level_callback;
}

void key_events_remove()
{
    keyboard_lowlevel_callback = nullptr;
}

void key_event_arrived(int scancode)
{
    std::lock_guard<std::mutex> hold(queue_lock);
    if (queue_count == QUEUE_SIZE) {
        queue_overflowed = true;
        return;
    }
    queue[(queue_head + queue_count) % QUEUE_SIZE] = static_cast<unsigned char>(scancode);
    queue_count++;
}

void key_events_own(int key_number)
{
    if (valid(key_number))
        owned[key_number] = true;
}

bool key_events_owned(int key_number)
{
    return valid(key_number) && owned[key_number];
}

bool key_events_take(int key_number)
{
    collect();
    if (!valid(key_number) || waiting[key_number] == 0)
        return false;
    waiting[key_number]--;
    return true;
}

void key_events_begin_tick()
{
    collect();
    for (int k = 0; k < KEY_MAX; k++) {
        if (owned[k])
            continue;
        this_tick[k] = waiting[k] > 0;
        waiting[k] = 0;
    }
}

bool key_pressed_this_tick(int key_number)
{
    return valid(key_number) && this_tick[key_number];
}

void key_events_drop_waiting()
{
    collect();
    for (int k = 0; k < KEY_MAX; k++)
        if (!owned[k])
            waiting[k] = 0;
}
