// A hit seen: the player's fighter flashes after it took damage, and a mark at the edge of
// the view points toward the shooter. A kill seen: a mark where the opponent fell and the
// kill counter's frame lit. Drawn from the world's figures, over the battle.
#pragma once

#include <allegro.h>

struct world;

// How long each lasts after the hit, in seconds of battle.
constexpr float HIT_FLASH_SECONDS = 0.3f;
constexpr float HIT_MARK_SECONDS = 0.5f;
constexpr float KILL_MARK_SECONDS = 0.5f;

// Draws the flash and the mark of the player's latest hit, and the marks of the player's
// latest kill, while they last (nothing before a first hit or kill); `framerate` is the ticks
// a second.
void draw_hit_marks(BITMAP *target, const world *w, int framerate);
