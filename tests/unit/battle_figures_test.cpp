// The figures the player's screen shows beyond the designed picture: counted by the rules'
// tick without changing it, and drawn over the designed frame only when switched on.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "battle/actor.h"
#include "battle/battle_tick.h"
#include "battle/bullet.h"
#include "session/battle_session.h"
#include "session/game_states.h"
#include "shell/game_screens.h"
#include "view/end_figures.h"
#include "view/game_draw.h"
#include "view/hit_marks.h"
#include "world/camera.h"

#include "battle_fixture.h"
#include "test_world.h"

using test_world::fake_game_data;
using test_world::small_world;

namespace {

bullet shot(world *w, int kind, int owner, float x, float y, float angle)
{
    bullet b;
    spawn_bullet(&b, kind, w, owner);
    b.x = x;
    b.y = y;
    b.angle = angle;
    return b;
}

void fly(bullet b, world *w)
{
    for (int i = 0; i < 1000 && update_bullet(&b, w) == 0; i++) {
    }
}

}  // namespace

TEST(BattleFigures, ShotsHitsAndDamageOfAHandMadeFight)
{
    fake_game_data data;
    small_world world(3);
    world.place(0, 128, 200);
    world.place(1, 128, 100);
    world.place(2, 40, 200);
    world[0].has_weapon[1] = 1;
    battle_figures &f = world.w.figures;

    // Fire held for 50 updates: shots at the 1st, 25th and 49th (0.24 s cooldown), then
    // one twin shot of weapon 1: two bullets.
    input_set fire{};
    fire.held[INPUT_BUTTON_A] = 1;
    for (int i = 0; i < 50; i++)
        actor_update(&world[0], &fire, &world.w);
    world[0].weapon = 1;
    world[0].ammo[1] = 10;
    world[0].fire_cooldown = 0;
    actor_update(&world[0], &fire, &world.w);
    EXPECT_EQ(f.shots_fired, 5);
    world.w.bullet_count = 0;

    fly(shot(&world.w, 0, 0, 128, 110, 0), &world.w);  // hits opponent 1: 8 damage
    EXPECT_EQ(world[1].health, 42);
    fly(shot(&world.w, 0, 0, 200, 50, 0), &world.w);  // into the edge: a miss
    EXPECT_EQ(f.shots_hit, 1);
    EXPECT_EQ(f.hits_taken, 0);

    // Opponent 2's 16-damage shot hits the player, who takes a quarter.
    fly(shot(&world.w, 1, 2, 128, 210, 0), &world.w);
    EXPECT_EQ(world[0].health, 46);
    EXPECT_EQ(f.damage_taken, 4);
    EXPECT_EQ(f.hits_taken, 1);
    EXPECT_EQ(f.last_hit_owner, 2);
    EXPECT_EQ(f.last_hit_tick, 0);
    EXPECT_FLOAT_EQ(f.shooter_x, 40);
    EXPECT_FLOAT_EQ(f.shooter_y, 200);

    // Two rockets ending in their first step (1.8 px up): at (128, 148.2) the blast reaches
    // opponent 1 48.2 px away (75 x 1.8 / 50 = 2.7: 42 -> 39), a hit; at (128, 173.2) only
    // the player, 26.8 px away (75 x 23.2 / 50 / 4 = 8.7: 46 -> 37), no hit but damage taken.
    bullet rocket = shot(&world.w, 4, 0, 128, 150, 0);
    rocket.life = 1;
    fly(rocket, &world.w);
    EXPECT_EQ(world[1].health, 39);
    rocket = shot(&world.w, 4, 0, 128, 175, 0);
    rocket.life = 1;
    fly(rocket, &world.w);
    EXPECT_EQ(world[0].health, 37);

    EXPECT_EQ(f.shots_hit, 2);
    EXPECT_EQ(hit_percent(f), 40);
    EXPECT_EQ(f.damage_taken, 13);
    EXPECT_EQ(f.hits_taken, 2);
    EXPECT_EQ(f.last_hit_owner, 0);

    // Ticks: all of them counted, the survived ones only while the game goes on.
    for (int i = 0; i < 3; i++)
        battle_tick(&world.w, nullptr);
    world.w.game_over = GAME_LOST;
    for (int i = 0; i < 2; i++)
        battle_tick(&world.w, nullptr);
    EXPECT_EQ(f.tick, 5);
    EXPECT_EQ(f.survived_ticks, 3);
}

TEST(BattleFigures, EndLinesInMinutesAndWholePercent)
{
    fake_game_data data;
    small_world world(2);
    world.place(0, 100, 100);
    const struct {
        int survived, framerate, kills, shots, hits, damage;
        const char *first, *second;
    } cases[] = {
        {6543, 100, 3, 120, 28, 75, "Survived 1:05   Kills 3", "Shots 120, 23% hit   Damage 75"},
        {599, 100, 0, 0, 0, 0, "Survived 0:05   Kills 0", "Shots 0, 0% hit   Damage 0"},
        {3600 * 50, 50, 64, 3, 3, 250, "Survived 60:00   Kills 64",
         "Shots 3, 100% hit   Damage 250"},
    };
    for (const auto &c : cases) {
        world.w.figures = battle_figures{};
        world.w.figures.survived_ticks = c.survived;
        world.w.figures.shots_fired = c.shots;
        world.w.figures.shots_hit = c.hits;
        world.w.figures.damage_taken = c.damage;
        world[0].kills = c.kills;
        char first[80], second[80];
        end_figure_lines(&world.w, c.framerate, first, second, sizeof first);
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(second, c.second);
    }
}

// A lost battle's end box names the place in its blank second line; after a quick loss
// against more than the fewest opponents, the room below its last line points to where fewer
// are chosen. The box under it keeps its three lines.
TEST(BattleFigures, PlaceAndHintInTheEndBoxOfALostBattle)
{
    fake_game_data data;
    const struct {
        int opponents, result, fell, outlasted, survived;
        const char *place, *hint;  // null: no such line
    } cases[] = {
        {64, GAME_LOST, 1, 12, 2600, "You outlasted 12 of 64", FEWER_OPPONENTS_HINT},
        {64, GAME_LOST, 1, 12, 6000, "You outlasted 12 of 64", nullptr},  // a minute
        {16, GAME_LOST, 1, 0, 700, "You outlasted 0 of 16", FEWER_OPPONENTS_HINT},
        {8, GAME_LOST, 1, 7, 700, "You outlasted 7 of 8", nullptr},  // none fewer
        {8, GAME_WON, 0, 0, 700, nullptr, nullptr},
        {8, GAME_WON, 1, 5, 700, nullptr, nullptr},  // won after falling: the win's own lines
    };
    FONT *const saved_font = small_font;
    small_font = font;  // Allegro's own, 8 pixels high like the game's
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    const auto lit = [&](int y) {  // colour 5 in the 8 rows of a line from y
        int n = 0;
        for (int r = y; r < y + 8; r++)
            for (int x = 0; x < 320; x++)
                n += getpixel(b, x, r) == 5;
        return n;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.opponents << " " << c.survived);
        small_world world(1 + c.opponents);
        world.place(0, 100, 100);
        world.w.game_over = c.result;
        world.w.figures.fell = c.fell;
        world.w.figures.outlasted = c.outlasted;
        world.w.figures.survived_ticks = c.survived;
        char place[80] = "";
        if (c.place) {
            ASSERT_TRUE(end_place_line(&world.w, place, sizeof place));
            EXPECT_STREQ(place, c.place);
        }
        const char *hint = end_hint_line(&world.w, 100);
        EXPECT_STREQ(hint ? hint : "(none)", c.hint ? c.hint : "(none)");
        // End box lines 14 apart from row 72; the box under it from row 144 to 178.
        clear_to_color(b, 7);
        draw_end_figures(b, &world.w, 100);
        EXPECT_EQ(lit(72 + 14) > 0, c.place != nullptr) << "the end box's second line";
        EXPECT_EQ(lit(72 + 4 * 14) > 0, c.hint != nullptr) << "below the end box's last line";
        if (c.place) {
            EXPECT_NEAR(
                lit(72 + 14),
                [&] {
                    clear_to_color(b, 7);
                    textout_centre_ex(b, small_font, c.place, 160, 72 + 14, 5, -1);
                    return lit(72 + 14);
                }(),
                0)
                << "the place as written";
        }
        clear_to_color(b, 7);
        draw_end_figures(b, &world.w, 100);
        EXPECT_EQ(getpixel(b, 100, 178), 0) << "the box's lower edge";
        EXPECT_EQ(getpixel(b, 100, 179), 7) << "nothing below the box";
    }
    destroy_bitmap(b);
    small_font = saved_font;
}

// Under the two lines of figures, a third names the end box's keys; the box grows to hold it.
TEST(BattleFigures, KeysLineUnderTheFigures)
{
    fake_game_data data;
    small_world world(2);
    world.place(0, 100, 100);
    world.w.game_over = GAME_LOST;
    FONT *const saved_font = small_font;
    small_font = font;  // Allegro's own, 8 pixels high like the game's
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    clear_to_color(b, 7);
    draw_end_figures(b, &world.w, 100);
    // 8-pixel lines 10 apart from row 147 in a box from row 144 (the end box ends at 142).
    const int top = 144, third = 147 + 2 * 10, bottom = top + 3 * 10 + 4;
    int x_min = 320, x_max = -1, below = 0;
    for (int y = third; y < third + 8; y++)
        for (int x = 0; x < 320; x++)
            if (getpixel(b, x, y) == 5) {
                x_min = std::min(x_min, x);
                x_max = std::max(x_max, x);
            }
    for (int x = 0; x < 320; x++)
        below += getpixel(b, x, bottom + 1) != 7;
    const int width = text_length(small_font, END_BOX_KEYS);
    EXPECT_NEAR(x_min, 160 - width / 2, 2) << END_BOX_KEYS;
    EXPECT_LE(x_max, 160 + width / 2) << "the last glyph's blank columns aside";
    EXPECT_GE(x_max, 160 + width / 2 - 4);
    EXPECT_EQ(getpixel(b, 100, bottom), 0) << "the box's lower edge";
    EXPECT_EQ(below, 0) << "nothing below the box";
    destroy_bitmap(b);
    small_font = saved_font;
}

namespace {

using BattleOverlays = battle_data_test<>;

int count_colour(BITMAP *b, int x0, int y0, int x1, int y1, int colour)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += getpixel(b, x, y) == colour;
    return n;
}

}  // namespace

// With its switches off the battle screen draws draw_game's frame exactly; each switch on
// changes it, so the comparison is not empty.
TEST_F(BattleOverlays, SwitchedOffTheFrameIsTheDesignedOne)
{
    battle b;
    ASSERT_EQ(battle_start(&b, 1234, PILOT_SCRIPT, patrol), 1);
    battle_run(&b, 200);
    world *w = b.w;
    w->figures.hits_taken = 1;
    w->figures.last_hit_tick = w->figures.tick - 1;
    w->figures.last_hit_owner = 5;
    w->figures.shooter_x = w->actors[5].x;
    w->figures.shooter_y = w->actors[5].y;
    w->game_over = GAME_LOST;

    BITMAP *designed = create_bitmap_ex(8, 320, 200);
    BITMAP *shown = create_bitmap_ex(8, 320, 200);
    session_record().w = w;  // the battle screen draws the battle in play
    draw_game(designed, w);
    const auto same = [&] {
        clear_to_color(shown, 7);
        draw_battle_screen(shown);
        for (int y = 0; y < 200; y++)
            if (std::memcmp(designed->line[y], shown->line[y], 320) != 0)
                return false;
        return true;
    };
    settings.hit_marks = settings.end_figures = settings.controls_card = 0;
    EXPECT_TRUE(same());
    settings.hit_marks = 1;
    EXPECT_FALSE(same()) << "the hit mark";
    settings.hit_marks = 0;
    settings.end_figures = 1;
    EXPECT_FALSE(same()) << "the end figures";
    destroy_bitmap(designed);
    destroy_bitmap(shown);
    session_record().w = nullptr;
    battle_end(&b);
}

// The mark lies on the edge of the view on the shooter's side, as the player sees it turned.
TEST(HitMarks, MarkPointsFromTheViewPointTowardTheShooter)
{
    fake_game_data data;
    small_world world(2, 2048);
    const struct {
        float angle;         // the player's heading
        float dx, dy;        // the shooter from the player, in the world
        int x0, y0, x1, y1;  // where the mark must be in the view
    } cases[] = {
        {0, 0, -300, 150, 0, 170, 20},    // ahead: top edge
        {0, 0, 300, 150, 148, 170, 167},  // behind: bottom edge
        {0, 300, 0, 300, 122, 319, 142},  // right: right edge
        {64, 0, -300, 0, 122, 20, 142},   // ahead in the world, the player facing right: left
    };
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    for (const auto &c : cases) {
        world.place(0, 1000, 1000, c.angle);
        world.place(1, 1000 + c.dx, 1000 + c.dy);
        world.w.figures = battle_figures{};
        world.w.figures.tick = 11;
        world.w.figures.hits_taken = 1;
        world.w.figures.last_hit_tick = 10;
        world.w.figures.last_hit_owner = 1;
        world.w.figures.shooter_x = world[1].x;
        world.w.figures.shooter_y = world[1].y;
        clear_to_color(b, 0);
        draw_hit_marks(b, &world.w, 100);
        const int inside = count_colour(b, c.x0, c.y0, c.x1, c.y1, 5);
        const int all = count_colour(b, 0, 0, 319, 199, 5);
        EXPECT_GT(inside, 10) << c.dx << "," << c.dy;
        // The flash covers the player's 3x2 stand-in picture at the view point, in colour 5.
        EXPECT_EQ(all - inside, 6) << c.dx << "," << c.dy;
        // Half a second later neither shows.
        world.w.figures.tick = 61;
        clear_to_color(b, 0);
        draw_hit_marks(b, &world.w, 100);
        EXPECT_EQ(count_colour(b, 0, 0, 319, 199, 5), 0);
    }
    destroy_bitmap(b);
}

// The player's kill: a cross where the opponent fell, in view, and the counter's frame lit,
// for half a second; a kill by anyone else shows nothing.
TEST(HitMarks, APlayersKillIsMarkedWhereTheOpponentFellForHalfASecond)
{
    fake_game_data data;
    small_world world(3, 2048);
    world.place(0, 1000, 1000, 0);
    camera_follow(world.w.camera, &world.w);
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    const struct {
        float dx, dy;  // where the opponent fell, from the player
        int age;       // ticks since the kill's tick
        bool cross, counter;
    } cases[] = {
        {0, -60, 0, true, true},     // ahead of the player: above the view point
        {40, -20, 49, true, true},   // the last tick of the half second
        {0, -60, 50, false, false},  // half a second on
        {0, -400, 10, false, true},  // out of view: the counter alone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " after " << c.age);
        world.w.figures = battle_figures{};
        world.w.figures.kills_seen = 1;
        world.w.figures.last_kill_tick = 100;
        world.w.figures.tick = 101 + c.age;
        world.w.figures.kill_x = 1000 + c.dx;
        world.w.figures.kill_y = 1000 + c.dy;
        float x = world.w.figures.kill_x, y = world.w.figures.kill_y;
        world_to_screen(world.w.camera, &world.w, x, y);
        clear_to_color(b, 2);
        draw_hit_marks(b, &world.w, 100);
        if (c.cross) {
            EXPECT_EQ(getpixel(b, static_cast<int>(x), static_cast<int>(y)), 5)
                << "the cross's centre";
            EXPECT_GT(count_colour(b, int(x) - 6, int(y) - 6, int(x) + 6, int(y) + 6, 5), 15);
        }
        const int in_view = count_colour(b, 0, 0, 319, VIEW_H - 1, 5);
        EXPECT_EQ(in_view > 0, c.cross);
        const int frame = count_colour(b, 289, VIEW_H + 1, 318, 198, 5);
        EXPECT_EQ(frame, c.counter ? 2 * 30 + 2 * 28 : 0) << "the counter's frame";
    }
    // Killed by another opponent: no mark (kills_seen counts the player's kills only).
    world.w.figures = battle_figures{};
    world.w.figures.tick = 101;
    clear_to_color(b, 2);
    draw_hit_marks(b, &world.w, 100);
    EXPECT_EQ(count_colour(b, 0, 0, 319, 199, 5), 0);
    destroy_bitmap(b);
}
