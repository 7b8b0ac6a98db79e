// What the player's screen tells about a battle beyond the designed picture: the figures of
// the end box and the player's last hit. The rules' tick counts them; no rule reads them and
// the world's checksum leaves them out, so they can never change a battle.
#pragma once

struct battle_figures {
    int tick;                    // ticks run so far
    int survived_ticks;          // ticks run while the game went on (until the player died or won)
    int shots_fired;             // bullets the player fired (a twin shot is two)
    int shots_hit;               // of those, the bullets that hurt an opponent
    int damage_taken;            // health and armour the player lost
    int hits_taken;              // hits that cost the player something; 0: none yet
    int last_hit_tick;           // the tick of the latest of them (valid while hits_taken > 0)
    int last_hit_owner;          // who fired it (the player's own blasts too)
    float shooter_x, shooter_y;  // where that shooter stood at the hit
    int fell;                    // 1 once the player has been killed
    int outlasted;               // opponents dead when the player fell (valid once `fell`)
    int kills_seen;              // opponents the player's bullets killed; 0: none yet
    int last_kill_tick;          // the tick of the latest (valid while kills_seen > 0)
    float kill_x, kill_y;        // where that opponent fell
};

// Hit rate in whole percent; 0 without a shot.
inline int hit_percent(const battle_figures &f)
{
    return f.shots_fired > 0 ? f.shots_hit * 100 / f.shots_fired : 0;
}
