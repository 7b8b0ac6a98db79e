// What a battle tick asks to be heard, in the order the rules asked: sounds already placed
// and pitched, and tune changes. The battle screen plays them after the tick; headless
// battles leave them unplayed.
#pragma once

enum { BATTLE_EVENT_SOUND = 0, BATTLE_EVENT_TUNE = 1 };

// The tunes a battle asks for.
enum { BATTLE_TUNE_VICTORY = 0, BATTLE_TUNE_DEFEAT = 1 };

struct battle_event {
    int kind;       // BATTLE_EVENT_SOUND or BATTLE_EVENT_TUNE
    int id;         // the sample's data-file object, or a BATTLE_TUNE_*
    int volume;     // 0..255, before the player's sound volume applies
    int pan;        // 0 left .. 255 right
    int frequency;  // 1000 plays the sample at its own pitch
};

// Far more than the sounds that can be heard in one tick; past it, events are counted only.
constexpr int BATTLE_EVENT_CAPACITY = 1024;

struct battle_events {
    int count;    // events of the last tick
    int dropped;  // events of the last tick that found no room
    battle_event list[BATTLE_EVENT_CAPACITY];
};

inline void battle_events_clear(battle_events *e)
{
    e->count = 0;
    e->dropped = 0;
}

inline void battle_events_add(battle_events *e, const battle_event &event)
{
    if (e->count < BATTLE_EVENT_CAPACITY)
        e->list[e->count++] = event;
    else
        e->dropped++;
}
