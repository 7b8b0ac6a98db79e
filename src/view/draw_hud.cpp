// What lies over the battle view: minimap, head-up panel with its nine slots, end box.
#include "view/draw_hud.h"

#include <allegro.h>

#include "core/data_objects.h"
#include "display/graphics.h"
#include "world/world.h"

namespace {

constexpr int MINIMAP_MARGIN = 2;
constexpr int PLAYER_DOT = 5;
constexpr int OPPONENT_DOT = 3;

constexpr int SLOT_COUNT = 9;
// The six weapon slots stand 32 pixels apart; health starts at 208, not 192, which leaves a
// 16-pixel gap after them.
constexpr int SLOT_LEFT[SLOT_COUNT] = {0, 32, 64, 96, 128, 160, 208, 240, HUD_SCORE_SLOT_LEFT};
constexpr int SLOT_HEALTH = 6;
constexpr int SLOT_ARMOUR = 7;
constexpr int SLOT_SCORE = 8;
// Has no entry for the score slot, so draw_hud must leave that slot's turn before it looks up an
// icon.
constexpr int SLOT_ICON[SLOT_SCORE] = {OBJ_HUD_WEAPON + 0, OBJ_HUD_WEAPON + 1, OBJ_HUD_WEAPON + 2,
                                       OBJ_HUD_WEAPON + 3, OBJ_HUD_WEAPON + 4, OBJ_HUD_WEAPON + 5,
                                       OBJ_HUD_HEALTH,     OBJ_HUD_ARMOUR};
constexpr int SLOT_FILL = 2;
constexpr int SLOT_FRAME = 1;
constexpr int SLOT_FRAME_SELECTED = 4;
constexpr int SHADOW = 0;
constexpr int HUD_TEXT = 4;

constexpr int END_BOX = 3;
constexpr int END_TEXT = 5;
constexpr const char *END_LINES[2][4] = {
    {"GAME OVER", "", "You lose!", "Better luck next time."},
    {"GAME OVER", "Congaratulations, you win!", "War is over and everyone is dead.",
     "Now you can finally enjoy peace."},
};

// The shadow goes first, one pixel right and down, so the number lands on top of it; background -1
// keeps what lies behind the glyphs.
void shadowed_number(BITMAP *target, int x, int y, int value)
{
    textprintf_ex(target, small_font, x + 1, y + 1, SHADOW, -1, "%d", value);
    textprintf_ex(target, small_font, x, y, HUD_TEXT, -1, "%d", value);
}

void shadowed_centre_number(BITMAP *target, int x, int y, int value)
{
    textprintf_centre_ex(target, small_font, x + 1, y + 1, SHADOW, -1, "%d", value);
    textprintf_centre_ex(target, small_font, x, y, HUD_TEXT, -1, "%d", value);
}

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void shadowed_centre(BITMAP *target, int x, int y, int colour, const char *text)
{
    textprintf_centre_ex(target, small_font, x + 1, y + 1, SHADOW, -1, "%s", text);
    textprintf_centre_ex(target, small_font, x, y, colour, -1, "%s", text);
}

}  // namespace

void draw_minimap(BITMAP *target, const world *w)
{
    BITMAP *mini = w->minimap;
    const int W = target->w;
    const int left = W - mini->w - MINIMAP_MARGIN;
    const int top = MINIMAP_MARGIN;
    // Masked pixels of the picture are skipped by the blit, so the black laid here shows through
    // them.
    rectfill(target, left, top, W - MINIMAP_MARGIN, mini->h + top, 0);
    masked_blit(mini, target, 0, 0, left, top, mini->w, mini->h);
    rect(target, left, top, W - MINIMAP_MARGIN, mini->h + top, 0);
    for (int i = 0; i < w->actor_count; i++) {
        const actor &a = w->actors[i];
        if (a.health <= 0)
            continue;
        // Scales whole map pixels to minimap pixels, multiplying before dividing to keep
        // precision: x 500 on a 1000-wide map with a 100-wide minimap gives 500 * 100 / 1000 = 50.
        // The map must exist; draw_world checks that before calling.
        int x = left + (int)a.x * mini->w / w->map->w;
        int y = top + (int)a.y * mini->h / w->map->h;
        putpixel(target, x, y, i == 0 ? PLAYER_DOT : OPPONENT_DOT);
    }
}

void draw_hud(BITMAP *target, const world *w)
{
    const int H = target->h;
    const actor &p = w->actors[0];
    rectfill(target, 0, w->view_h, target->w - 1, H - 1, 0);
    for (int i = 0; i < SLOT_COUNT; i++) {
        const int x = SLOT_LEFT[i];
        // Slots 32 apart fill columns 1 to 30 of each, so two columns stay black between
        // neighbours.
        rectfill(target, x + HUD_SLOT_FRAME_LEFT, w->view_h + 1, x + HUD_SLOT_FRAME_RIGHT, H - 2,
                 SLOT_FILL);
        bool selected = i < WEAPON_COUNT && i == p.weapon;
        rect(target, x + HUD_SLOT_FRAME_LEFT, w->view_h + 1, x + HUD_SLOT_FRAME_RIGHT, H - 2,
             selected ? SLOT_FRAME_SELECTED : SLOT_FRAME);
        if (i == SLOT_SCORE) {
            shadowed_centre_number(target, x + 16, H - 28, p.kills);
            shadowed_centre(target, x + 16, H - 20, HUD_TEXT, "/");
            shadowed_centre_number(target, x + 16, H - 12, w->alive_count - 1);
            continue;
        }
        // A weapon the player lacks loses its icon but still shows its ammo. The first test also
        // keeps health and armour from indexing has_weapon.
        if (i >= WEAPON_COUNT || p.has_weapon[i] == 1)
            draw_sprite(target, (BITMAP *)game_data[SLOT_ICON[i]].dat, x, w->view_h);
        int value = i < WEAPON_COUNT ? p.ammo[i] : i == SLOT_HEALTH ? p.health : p.armour;
        shadowed_number(target, x + 3, H - 11, value);
    }
}

void draw_end_box(BITMAP *target, const world *w)
{
    const int W = target->w;
    const int H = target->h;
    const int h = text_height(small_font) + 6;
    // Centres four lines: at height 200 with 8-pixel text, h is 14 and top is 72. draw_end_figures
    // repeats this sum to place its own lines, so change both together.
    const int top = (H - 4 * h) / 2;
    // One spare line above and one below the text make the box six lines high.
    rectfill(target, W / 6, top - h, 5 * W / 6, top + 5 * h, END_BOX);
    rect(target, W / 6, top - h, 5 * W / 6, top + 5 * h, 0);
    const char *const *lines = END_LINES[w->game_over == GAME_WON ? 1 : 0];
    // An empty line is skipped but keeps its row, where draw_end_figures writes a lost battle's
    // place.
    for (int j = 0; j < 4; j++)
        if (lines[j][0])
            shadowed_centre(target, W / 2, top + j * h, END_TEXT, lines[j]);
}
