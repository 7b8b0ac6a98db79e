// The damage model with armour, and what a kill changes: counts, the burst, the end of the game.
#include "battle/damage.h"

#include <cmath>

#include "battle/battle_sound.h"
#include "battle/effect.h"
#include "core/data_objects.h"
#include "world/world.h"

namespace {

constexpr float PLAYER_SHARE = 0.25f;  // the player takes a quarter of every hit
constexpr int ARMOUR_CAP = 100;        // armour above this absorbs no larger share
constexpr float ARMOUR_FLOOR = 5.0f;   // armour soaks at least this much of a hit of 5 or more
constexpr int DEATH_PITCH = -100;

}  // namespace

int damage_actor(actor *a, const bullet *b)
{
    float d = static_cast<float>(b->damage);
    if (b->blast_radius != 0) {
        const float r = static_cast<float>(b->blast_radius);
        const float dx = a->x - b->x, dy = a->y - b->y;
        const float s = std::sqrt(dx * dx + dy * dy);
        if (s > r)
            return 0;
        d = d * (r - s) / r;
    }
    if (a->index == 0)
        d = d * PLAYER_SHARE;

    const int cap = a->armour > ARMOUR_CAP ? ARMOUR_CAP : a->armour;
    float e = static_cast<float>(d * cap * 0.01);
    if (e < ARMOUR_FLOOR && d >= ARMOUR_FLOOR)
        e = ARMOUR_FLOOR;
    if (e > cap)
        e = static_cast<float>(cap);

    float health = a->health - (d - e);
    float armour = a->armour - e;
    // Truncation: a remainder below 1 is death unless the armour reserve steps in.
    a->health = health > 0.0f ? static_cast<int>(health) : 0;
    a->armour = armour > 0.0f ? static_cast<int>(armour) : 0;
    if (a->health == 0) {
        a->health = a->armour;
        a->armour = 0;
    }
    return a->health == 0 ? 1 : 0;
}

void book_kill(actor *victim, const bullet *b, world *w)
{
    if (b->owner != victim->index)
        w->actors[b->owner].kills++;  // dead owners still score
    death_effect(victim, w);
    battle_figures &f = w->figures;
    if (victim->index != 0 && b->owner == 0) {
        f.kills_seen++;
        f.last_kill_tick = f.tick;
        f.kill_x = victim->x;
        f.kill_y = victim->y;
    }
    if (victim->index == 0 && !f.fell) {
        f.fell = 1;
        f.outlasted = w->actor_count - w->alive_count;
    }
    if (victim->index != 0) {
        w->alive_count--;
        if (w->alive_count == 1) {  // only the player is counted: won, even after dying
            w->game_over = GAME_WON;
            request_tune(w, BATTLE_TUNE_VICTORY);
        }
    } else {
        w->game_over = GAME_LOST;
        request_tune(w, BATTLE_TUNE_DEFEAT);
    }
}

void death_effect(actor *victim, world *w)
{
    // A full effect table silences the death as well.
    if (w->effect_count >= w->effect_capacity)
        return;
    add_effect(w, victim->sprite_base, static_cast<int>(victim->x), static_cast<int>(victim->y));
    play_sound_in_view(w, OBJ_SND_EXPLOSION, DEATH_PITCH, victim->screen_x, victim->screen_y);
}
