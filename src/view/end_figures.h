// The battle's figures around the end box: where a lost battle left the player and, after a
// quick loss, where to choose fewer opponents, in the end box's free lines; time survived,
// kills, shots and hit rate, damage and the end box's own keys in a box under it.
#pragma once

#include <allegro.h>

struct world;

// The two lines of figures as shown, into buffers of `size` bytes each.
void end_figure_lines(const world *w, int framerate, char *first, char *second, int size);
// For a battle the player fell in: "You outlasted 12 of 64", the opponents already dead when
// the player fell, into `out`; false (and nothing) while the player stands.
bool end_place_line(const world *w, char *out, int size);
// A battle lost this fast against more than the fewest opponents shows where to choose fewer.
constexpr int QUICK_LOSS_SECONDS = 60;
constexpr const char *FEWER_OPPONENTS_HINT = "Fewer opponents: Options > System";
// The hint for this battle, or nullptr.
const char *end_hint_line(const world *w, int framerate);
// The end box's keys: W watches the battle's last seconds, T takes it over before its end.
constexpr const char *END_BOX_KEYS = "W: watch the last 15 s   T: try again";
// Draws the figures and the keys in a box under the end box once the game is over (nothing
// before); a lost battle's place and the hint go in the end box's free lines.
void draw_end_figures(BITMAP *target, const world *w, int framerate);
