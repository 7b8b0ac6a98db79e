// The battle frame on pixels: turned view, upright pickups, health bars, beam, minimap,
// head-up slots, end boxes, and a screen-sized target.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "view/game_draw.h"
#include "world/world.h"

namespace {

constexpr int MAP = 512;
constexpr float PX = 256, PY = 256;  // the player's position

// Pictures that show their orientation: fighters have a colour-5 nose at the top,
// pickups a colour-5 top-left corner, head-up icons are solid colour 5.
BITMAP *fighter(int body)
{
    BITMAP *b = create_bitmap_ex(8, 16, 16);
    clear_to_color(b, 0);
    rectfill(b, 2, 2, 13, 13, body);
    rectfill(b, 7, 0, 8, 3, 5);
    return b;
}

BITMAP *pickup_picture()
{
    BITMAP *b = create_bitmap_ex(8, 16, 16);
    clear_to_color(b, 1);
    rectfill(b, 0, 0, 3, 3, 5);
    return b;
}

BITMAP *solid(int size, int colour)
{
    BITMAP *b = create_bitmap_ex(8, size, size);
    clear_to_color(b, colour);
    return b;
}

struct test_data {
    DATAFILE objects[DATA_OBJECT_COUNT + 1];

    test_data()
    {
        std::memset(objects, 0, sizeof objects);
        for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
            BITMAP *b = nullptr;
            if (i >= OBJ_OPPONENT && i < OBJ_OPPONENT + 3)
                b = fighter(3);
            else if (i >= OBJ_PLAYER && i < OBJ_PLAYER + 3)
                b = fighter(4);
            else if (i >= OBJ_BULLET && i < OBJ_BULLET + 6)
                b = solid(8, 4);
            else if (i == OBJ_HUD_ARMOUR || i == OBJ_HUD_HEALTH ||
                     (i >= OBJ_HUD_WEAPON && i < OBJ_HUD_WEAPON + 6))
                b = solid(16, 5);
            else if (i < OBJ_SMALL_FONT && i != OBJ_STAR_PATTERN)
                b = pickup_picture();
            if (b) {
                objects[i].type = DAT_BITMAP;
                objects[i].dat = b;
            } else if (i == OBJ_SMALL_FONT || i == OBJ_LARGE_FONT) {
                objects[i].type = DAT_FONT;
                objects[i].dat = font;
            } else {
                objects[i].type = DAT_DATA;
            }
        }
        objects[DATA_OBJECT_COUNT].type = DAT_END;
    }
    ~test_data()
    {
        for (DATAFILE &d : objects)
            if (d.type == DAT_BITMAP)
                destroy_bitmap(static_cast<BITMAP *>(d.dat));
    }
};

// A world on a solid map (transparent when drawn) with the player at (256, 256).
struct scene {
    test_data data;
    BITMAP *map, *minimap;
    actor actors[3];
    pickup pickups[2];
    bullet bullets[2];
    effect effects[1];
    float camera[2] = {PX, PY};
    world w;

    scene()
    {
        settings.logic_framerate = 100;
        build_angle_tables();
        for (star_layer &l : star_layers)
            l.picture = nullptr;
        game_data = data.objects;
        small_font = font;
        map = create_bitmap_ex(8, MAP, MAP);
        clear_to_color(map, TERRAIN_SOLID);
        minimap = create_bitmap_ex(8, 64, 64);
        clear_to_color(minimap, TERRAIN_FLOOR);
        std::memset(actors, 0, sizeof actors);
        std::memset(pickups, 0, sizeof pickups);
        std::memset(bullets, 0, sizeof bullets);
        std::memset(effects, 0, sizeof effects);
        std::memset(&w, 0, sizeof w);
        for (int i = 0; i < 3; i++) {
            actors[i].index = i;
            actors[i].health = 0;  // only the ones a test places are alive
            actors[i].sprite_base = i ? OBJ_OPPONENT : OBJ_PLAYER;
            actors[i].has_weapon[0] = 1;
        }
        actors[0].x = PX;
        actors[0].y = PY;
        actors[0].health = 50;
        for (pickup &p : pickups)
            p.sprite = -1;
        w.map = map;
        w.minimap = minimap;
        w.tick_rate = 100;
        w.actors = actors;
        w.pickups = pickups;
        w.bullets = bullets;
        w.effects = effects;
        w.camera = camera;
        w.floor_value = TERRAIN_FLOOR;
        w.view_w = VIEW_W;
        w.view_h = VIEW_H;
        w.actor_count = 3;
        w.alive_count = 3;
        w.pickup_count = 2;
        w.bullet_capacity = 2;
        w.effect_capacity = 1;
    }
    ~scene()
    {
        destroy_bitmap(map);
        destroy_bitmap(minimap);
        game_data = nullptr;
        small_font = nullptr;
    }

    actor &opponent(float dx, float dy, int health = 50)
    {
        actor &o = actors[1];
        o.x = PX + dx;
        o.y = PY + dy;
        o.health = health;
        return o;
    }
};

struct target_bitmap {
    BITMAP *b;
    target_bitmap(int w = 320, int h = 200) : b(create_bitmap_ex(8, w, h)) {}
    ~target_bitmap() { destroy_bitmap(b); }
    int at(int x, int y) const { return getpixel(b, x, y); }
};

// Compares the box of a shadowed text with the same text drawn on a plain background.
// Only columns clip_left..clip_right are compared (Allegro's 8 px font overflows the end box).
void expect_text(BITMAP *target, const char *text, int x, int y, bool centred, int background,
                 int colour, int clip_left = 0, int clip_right = 1 << 20)
{
    BITMAP *ref = create_bitmap_ex(8, target->w, target->h);
    clear_to_color(ref, background);
    int len = text_length(font, text);
    int left = centred ? x - len / 2 : x;
    textout_ex(ref, font, text, left + 1, y + 1, 0, -1);
    textout_ex(ref, font, text, left, y, colour, -1);
    int mismatches = 0;
    for (int py = y; py < y + text_height(font);
         py++)  // the next line may cover the shadow's last row
        for (int px = left; px < left + len + 1; px++)
            if (px >= clip_left && px <= clip_right &&
                getpixel(ref, px, py) != getpixel(target, px, py))
                mismatches++;
    destroy_bitmap(ref);
    EXPECT_EQ(mismatches, 0) << '"' << text << "\" at " << x << "," << y;
}

int count_colour(BITMAP *b, int x1, int y1, int x2, int y2, int colour)
{
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += getpixel(b, x, y) == colour;
    return n;
}

TEST(GameDraw, PlayerFacesUpAndTheBattlefieldTurnsAroundTheViewPoint)
{
    // Headings 0, 64 and 200: the floor patch 40 px ahead of the player is always shown
    // 40 px above the view point, and the player's nose always points up.
    for (float heading : {0.0f, 64.0f, 200.0f}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        scene s;
        s.actors[0].angle = heading;
        int a = (int)heading;
        int ax = (int)(PX + 40 * sin_table[a]), ay = (int)(PY - 40 * cos_table[a]);
        rectfill(s.map, ax - 3, ay - 3, ax + 3, ay + 3, TERRAIN_FLOOR);
        target_bitmap t;
        draw_world(t.b, &s.w);
        EXPECT_EQ(t.at(160, 92), TERRAIN_FLOOR);
        EXPECT_EQ(t.at(200, 132), 0);  // where the patch would be unturned at heading 64
        EXPECT_EQ(t.at(160, 124), 5);  // nose
        EXPECT_EQ(t.at(159, 125), 5);
        EXPECT_EQ(t.at(160, 136), 4);  // body, below the view point
        EXPECT_EQ(t.at(160, 141), 0);  // nothing below the picture
    }
}

TEST(GameDraw, OpponentsTurnWithTheirHeadingPickupsStayUpright)
{
    scene s;
    s.actors[0].angle = 64;  // facing right: things to the right appear above
    actor &o = s.opponent(40, 0);
    o.angle = 128;  // 64 units clockwise of the player's heading
    s.pickups[0] = {PX, PY + 40, OBJ_HEALTH_25,
                    1,  0,       12};  // below in the world: to the right on screen
    s.pickups[1] = {PX, PY - 40, OBJ_HEALTH_1, 0, 0, 13};  // away: not drawn
    target_bitmap t;
    draw_world(t.b, &s.w);
    // Opponent shown at (160, 92), turned by 128 - 64 = 64 units clockwise: nose to the right.
    EXPECT_EQ(t.at(160, 92), 3);
    EXPECT_EQ(count_colour(t.b, 156, 82, 163, 88, 5), 0) << "no nose on top";
    EXPECT_GE(count_colour(t.b, 164, 89, 169, 94, 5), 6) << "nose to the right";
    // Pickup at (200, 132): top-left corner of its picture still top-left.
    EXPECT_EQ(t.at(192, 124), 5);
    EXPECT_EQ(t.at(195, 127), 5);
    EXPECT_EQ(t.at(207, 124), 1);
    EXPECT_EQ(t.at(192, 139), 1);
    // The absent pickup at (120, 132) is not drawn.
    EXPECT_EQ(count_colour(t.b, 110, 122, 130, 142, 1), 0);
}

TEST(GameDraw, HealthBarLengthGrowsWithHealthAndArmour)
{
    struct {
        int health, armour;
        int lit_to;  // last column in colour 5; the bar spans 193..207
    } cases[] = {{5, 0, 194},  {100, 0, 200}, {150, 50, 207}, {250, 100, 207},
                 {14, 0, 194}, {15, 0, 194},  {29, 0, 195}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " health " << c.armour << " armour");
        scene s;
        actor &o = s.opponent(40, 0, c.health);  // shown at (200, 132)
        o.armour = c.armour;
        target_bitmap t;
        draw_world(t.b, &s.w);
        EXPECT_EQ(t.at(192, 144), 1);  // frame
        EXPECT_EQ(t.at(208, 147), 1);
        for (int x = 193; x <= 207; x++) {
            EXPECT_EQ(t.at(x, 145), x <= c.lit_to ? 5 : 3) << "column " << x;
            EXPECT_EQ(t.at(x, 146), x <= c.lit_to ? 5 : 3) << "column " << x;
        }
    }
}

TEST(GameDraw, BeamFadesWithTheBulletsLife)
{
    struct {
        int life, rate, colour;
    } cases[] = {{50, 100, 5}, {42, 100, 5}, {30, 100, 3}, {25, 100, 3}, {17, 100, 2},
                 {8, 100, 2},  {1, 1, 5},    {0, 1, 2},    {1, 0, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " rate " << c.rate);
        scene s;
        s.w.tick_rate = c.rate;
        s.opponent(40, 0);  // owner, shown at (200, 132)
        bullet &b = s.bullets[0];
        b = {PX, PY - 60, 0, OBJ_BULLET + 5, 5, 7.5f, 1, c.life, 100, 0, 1};  // shown at (160, 72)
        s.w.bullet_count = 1;
        target_bitmap t;
        draw_world(t.b, &s.w);
        EXPECT_EQ(t.at(157, 69), 4);          // the bullet's picture, off the line
        EXPECT_EQ(t.at(180, 102), c.colour);  // half way along the line to the owner
    }
    settings.logic_framerate = 100;
}

TEST(GameDraw, MinimapFrameAndDots)
{
    scene s;
    clear_to_color(s.map, TERRAIN_FLOOR);                // terrain under the whole minimap
    rectfill(s.minimap, 40, 40, 63, 63, TERRAIN_SOLID);  // transparent part
    s.opponent(40, 0);
    s.actors[2] = s.actors[1];  // a dead opponent elsewhere
    s.actors[2].index = 2;
    s.actors[2].x = 100;
    s.actors[2].health = 0;
    target_bitmap t;
    draw_world(t.b, &s.w);
    const int L = 320 - 64 - 2;
    EXPECT_EQ(t.at(L, 30), 0);    // frame over the minimap's first column
    EXPECT_EQ(t.at(318, 30), 0);  // frame right of it
    EXPECT_EQ(t.at(280, 2), 0);
    EXPECT_EQ(t.at(280, 66), 0);
    EXPECT_EQ(t.at(L + 1, 10), 2);   // minimap floor
    EXPECT_EQ(t.at(L + 50, 50), 0);  // its transparent part shows the black fill
    EXPECT_EQ(t.at(L - 1, 50), TERRAIN_FLOOR);
    EXPECT_EQ(t.at(L + 32, 2 + 32), 5);  // player: 256 * 64 / 512
    EXPECT_EQ(t.at(L + 37, 2 + 32), 3);  // opponent: 296 * 64 / 512
    EXPECT_EQ(t.at(L + 12, 2 + 32), 2);  // no dot for the dead one at x 100
}

TEST(GameDraw, HeadUpSlots)
{
    scene s;
    actor &p = s.actors[0];
    p.weapon = 2;
    p.has_weapon[2] = 1;
    p.ammo[0] = 50;
    p.ammo[2] = 7;
    p.ammo[4] = 24;  // ammunition of a weapon not owned
    p.health = 73;
    p.armour = 125;
    p.kills = 12;
    s.w.alive_count = 9;
    target_bitmap t;
    draw_world(t.b, &s.w);
    const int left[] = {0, 32, 64, 96, 128, 160, 208, 240, 288};
    for (int i = 0; i < 9; i++) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        int x = left[i];
        EXPECT_EQ(t.at(x + 30, 180), i == 2 ? 4 : 1);  // frame
        EXPECT_EQ(t.at(x + 1, 198), i == 2 ? 4 : 1);
        EXPECT_EQ(t.at(x, 190), 0);       // panel between slots
        EXPECT_EQ(t.at(x + 28, 176), 2);  // fill beside the icon
        bool icon = i == 0 || i == 2 || i == 6 || i == 7;
        EXPECT_EQ(t.at(x + 8, 175), icon ? 5 : 2);
    }
    const int ammo_shown[] = {50, 0, 7, 0, 24, 0, 73, 125};
    for (int i = 0; i < 8; i++)
        expect_text(t.b, std::to_string(ammo_shown[i]).c_str(), left[i] + 3, 189, false, 2, 4);
    expect_text(t.b, "12", 304, 172, true, 2, 4);
    expect_text(t.b, "/", 304, 180, true, 2, 4);
    expect_text(t.b, "8", 304, 188, true, 2, 4);
    EXPECT_EQ(t.at(0, 199), 0);  // panel
}

TEST(GameDraw, EndBoxes)
{
    struct {
        int game_over;
        const char *lines[4];
    } cases[] = {
        {1, {"GAME OVER", "", "You lose!", "Better luck next time."}},
        {2,
         {"GAME OVER", "Congaratulations, you win!", "War is over and everyone is dead.",
          "Now you can finally enjoy peace."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "game_over " << c.game_over);
        scene s;
        s.actors[0].health = c.game_over == 1 ? 0 : 40;
        s.w.game_over = c.game_over;
        target_bitmap t;
        draw_world(t.b, &s.w);
        // h = 8 + 6, top = (200 - 56) / 2 = 72; box from (53, 58) to (266, 142).
        EXPECT_EQ(t.at(53, 100), 0);
        EXPECT_EQ(t.at(266, 100), 0);
        EXPECT_EQ(t.at(100, 58), 0);
        EXPECT_EQ(t.at(100, 142), 0);
        EXPECT_EQ(t.at(54, 59), 3);
        for (int j = 0; j < 4; j++) {
            if (c.lines[j][0])
                expect_text(t.b, c.lines[j], 160, 72 + 14 * j, true, 3, 5, 54, 265);
            else
                EXPECT_EQ(count_colour(t.b, 54, 86, 265, 99, 3), 212 * 14)
                    << "empty line stays empty";
        }
    }
    scene s;  // running game: no box
    target_bitmap t;
    draw_world(t.b, &s.w);
    EXPECT_EQ(t.at(54, 59), 0);
}

TEST(GameDraw, ScreenSizedTargetKeepsTheViewTopLeft)
{
    scene s;
    s.w.game_over = 1;
    s.actors[0].health = 0;  // after death the health slot shows 0 and the player is gone
    target_bitmap t(640, 480);
    draw_game(t.b, &s.w);
    EXPECT_EQ(count_colour(t.b, 152, 124, 167, 139, 4), 0);  // no player picture
    const int L = 640 - 64 - 2;
    EXPECT_EQ(t.at(L, 30), 0);
    EXPECT_EQ(t.at(L + 1, 10), 2);
    EXPECT_EQ(t.at(L - 1, 10), 0);
    EXPECT_EQ(t.at(288 + 30, 300), 1);  // slots stay at the left, as tall as the panel
    EXPECT_EQ(t.at(288 + 30, 477), 1);
    EXPECT_EQ(t.at(400, 300), 0);
    expect_text(t.b, "0", 208 + 3, 480 - 11, false, 2, 4);
    // End box centred on the target: top = (480 - 56) / 2 = 212, from x 106 to 533.
    EXPECT_EQ(t.at(106, 250), 0);
    EXPECT_EQ(t.at(533, 250), 0);
    EXPECT_EQ(t.at(107, 250), 3);
    expect_text(t.b, "GAME OVER", 320, 212, true, 3, 5);
    expect_text(t.b, "You lose!", 320, 240, true, 3, 5);
}

TEST(GameDraw, BattlefieldStaysInsideTheViewOnALargerTarget)
{
    scene s;
    clear_to_color(s.map, TERRAIN_FLOOR);  // floor everywhere: the terrain would fill the target
    target_bitmap t(640, 480);
    draw_game(t.b, &s.w);
    EXPECT_EQ(count_colour(t.b, 0, 0, 319, 167, TERRAIN_FLOOR) > 320 * 100, true);
    EXPECT_EQ(count_colour(t.b, 320, 70, 639, 167, TERRAIN_FLOOR), 0)
        << "terrain right of the view";
    EXPECT_EQ(t.at(640 - 64 - 2 + 10, 10), TERRAIN_FLOOR) << "the minimap is still drawn";
}

}  // namespace
