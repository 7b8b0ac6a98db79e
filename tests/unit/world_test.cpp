// World life cycle and the game tick: New Game values and placement order, Continue Game,
// the tick's end conditions and the swap-with-last removal of bullets.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "battle/battle_runner.h"
#include "battle/damage.h"
#include "battle/world_setup.h"
#include "core/angles.h"
#include "core/battle_rng.h"
#include "core/paths.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "display/stars.h"
#include "input/controller.h"
#include "input/keyboard_controller.h"
#include "key_presses.h"
#include "session/battle_session.h"
#include "session/game_states.h"
#include "session/game_states.h"
#include "shell/game_screens.h"
#include "temp_dir.h"
#include "test_world.h"
#include "view/game_draw.h"
#include "world/world.h"

namespace {

// A controller the test holds buttons on, selected for the whole test.
class Game : public ::testing::Test {
protected:
    test_world::fake_game_data data;  // New Game copies the pictures the rules read
    controller pad{};
    input_set pad_before{};
    // The real controller table, put back in TearDown because pad goes away with the fixture and
    // the global pointers would be left dangling.
    controller *saved[CONTROLLER_COUNT];
    int saved_id = 0;
    temp_dir replays_home;  // battles left are saved in a replays directory beside it
    char saved_config[PATH_SIZE];

    void SetUp() override
    {
        build_angle_tables();
        std::memcpy(saved_config, config_path, PATH_SIZE);
        std::snprintf(config_path, PATH_SIZE, "%s", replays_home.file("allegro.cfg").c_str());
        std::memcpy(saved, controllers, sizeof saved);
        saved_id = settings.controller_id;
        controllers[0] = controllers[1] = &pad;
        settings.controller_id = 0;
        key_presses::set(KEY_ESC, 0);
        key_events_drop_waiting();  // nothing pressed before the test
        key_events_begin_tick();
    }

    void TearDown() override
    {
        end_battle_session();
        key_presses::set(KEY_ESC, 0);
        std::memcpy(controllers, saved, sizeof saved);
        settings.controller_id = saved_id;
        std::memcpy(config_path, saved_config, PATH_SIZE);
    }

    void hold(int input, int on) { pad.held.held[input] = on; }
    int game_tick() { return key_presses::run_tick(pad, pad_before, game_logic); }
};

// Copies the picture row by row through the line pointers, w bytes a row, which is one byte per
// pixel and so fits 8-bit bitmaps only.
std::vector<unsigned char> map_bytes(const BITMAP *m)
{
    std::vector<unsigned char> bytes;
    for (int y = 0; y < m->h; y++)
        bytes.insert(bytes.end(), m->line[y], m->line[y] + m->w);
    return bytes;
}

// The distance stays squared to avoid a root, so limits compared with it are squared too: 48
// pixels is 2304 and 128 pixels is 16384.
float dist2(const actor &a, const actor &b)
{
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

TEST_F(Game, NewGameBuildsTheBattle)
{
    srand(42);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->map, nullptr);
    EXPECT_TRUE(session_record().running);
    EXPECT_EQ(session_record().screen_state, STATE_NEW_GAME);
    EXPECT_EQ(w->actor_count, 65);
    EXPECT_EQ(w->alive_count, 65);
    EXPECT_EQ(w->pickup_count, 200);
    EXPECT_EQ(w->bullet_capacity, 1300);
    EXPECT_EQ(w->effect_capacity, 1300);
    EXPECT_EQ(w->bullet_count, 0);
    EXPECT_EQ(w->effect_count, 0);
    EXPECT_EQ(w->floor_value, 2);
    EXPECT_EQ(w->view_w, 320);
    EXPECT_EQ(w->view_h, 168);
    EXPECT_EQ(w->game_over, 0);
    EXPECT_EQ(w->camera[0], w->actors[0].x);
    EXPECT_EQ(w->camera[1], w->actors[0].y);
    for (int i = 0; i < w->bullet_capacity; i++) {
        ASSERT_EQ(w->bullets[i].kind, -1) << i;
        ASSERT_EQ(w->bullets[i].owner, -1) << i;
    }

    for (int i = 0; i < w->actor_count; i++) {
        const actor &a = w->actors[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.index, i);
        EXPECT_EQ(a.sprite_base, i == 0 ? 22 : 16);
        EXPECT_EQ(a.health, 50);
        EXPECT_EQ(a.ammo[0], 50);
        EXPECT_EQ(a.has_weapon[0], 1);
        for (int k = 1; k < WEAPON_COUNT; k++)
            EXPECT_EQ(a.ammo[k] + a.has_weapon[k], 0);
        EXPECT_EQ(a.step_pitch, 1);
        EXPECT_EQ(a.screen_x, a.x);
        EXPECT_EQ(a.screen_y, a.y);
        EXPECT_EQ(w->map->line[static_cast<int>(a.y)][static_cast<int>(a.x)], 2);
        for (int j = 1; j < i; j++)
            EXPECT_GE(dist2(a, w->actors[j]), 2304.0f) << "opponent " << j;
        if (i > 0) {
            EXPECT_GE(dist2(w->actors[0], a), 16384.0f);
        }
    }
}

// Against any count the menu offers, the battle is the designed one with fewer opponents:
// the same start, spacing and tables per fighter, and the win when the last of them dies.
TEST_F(Game, NewGameAgainstEachOpponentCountIsBuiltAndWonAsTheRulesSay)
{
    const int saved_opponents = settings.opponents;
    DATAFILE *data = battle_load_data(KESTRAWN_BUILD_DIR "/game.dat");  // for the bursts
    ASSERT_TRUE(data);
    use_game_data(data);
    const struct {
        int setting;  // settings.opponents
        int given;    // from the command line, 0 for none
        int opponents;
    } cases[] = {{8, 0, 8}, {16, 0, 16}, {32, 0, 32}, {64, 0, 64}, {64, 8, 8}, {12, 0, 64}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " given " << c.given);
        settings.opponents = c.setting;
        if (c.given)
            give_next_battle_opponents(c.given);
        srand(42);
        new_game_init();
        world *w = session_record().w;
        ASSERT_NE(w, nullptr);
        const int n = c.opponents;
        EXPECT_EQ(w->actor_count, 1 + n);
        EXPECT_EQ(w->alive_count, 1 + n) << "the counter's N";
        EXPECT_EQ(w->pickup_count, 200);
        EXPECT_EQ(w->bullet_capacity, 20 * (1 + n));
        EXPECT_EQ(w->effect_capacity, 20 * (1 + n));
        for (int i = 1; i <= n; i++) {
            EXPECT_EQ(w->actors[i].sprite_base, 16);
            EXPECT_EQ(w->actors[i].health, 50);
            EXPECT_GE(dist2(w->actors[0], w->actors[i]), 16384.0f) << i;
            for (int j = 1; j < i; j++)
                EXPECT_GE(dist2(w->actors[i], w->actors[j]), 2304.0f) << i << " " << j;
        }
        // The player's shots kill half of them, an opponent kills the player, the player's
        // bullets still in flight kill the rest: lost, then won with the last, not before; the
        // place is the count when the player fell.
        bullet shot{};
        shot.owner = 0;
        bullet theirs{};
        theirs.owner = n;
        for (int i = 1; i <= n; i++) {
            if (i == n / 2 + 1) {
                EXPECT_EQ(w->figures.fell, 0);
                w->actors[0].health = 0;
                book_kill(&w->actors[0], &theirs, w);
                EXPECT_EQ(w->game_over, GAME_LOST);
            }
            ASSERT_EQ(w->game_over, i <= n / 2 ? GAME_RUNNING : GAME_LOST) << i;
            w->actors[i].health = 0;
            book_kill(&w->actors[i], &shot, w);
        }
        EXPECT_EQ(w->game_over, GAME_WON);
        EXPECT_EQ(w->alive_count, 1);
        EXPECT_EQ(w->actors[0].kills, n);
        EXPECT_EQ(w->figures.fell, 1);
        EXPECT_EQ(w->figures.outlasted, n / 2);
        EXPECT_EQ(w->figures.kills_seen, n);
        end_battle_session();
    }
    // The command line's count served one battle: the next one takes the setting again.
    settings.opponents = 16;
    new_game_init();
    ASSERT_NE(session_record().w, nullptr);
    EXPECT_EQ(session_record().w->actor_count, 17);
    settings.opponents = saved_opponents;
    end_battle_session();
    use_game_data(nullptr);
    battle_free_data(data);
}

TEST_F(Game, NewGamePlacesOpponentsThenThePlayerInRandOrder)
{
    const unsigned seed = 7;
    srand(seed);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);

    // The battle's seed is the menus' next draw; the battle's stream copies rand's sequence.
    srand(seed);
    const unsigned battle_seed = static_cast<unsigned>(rand());
    EXPECT_EQ(w->seed, battle_seed);
    // Replay the draws: 28 for the terrain, then per actor x, y pairs until a free spot,
    // then its angle. Opponents 1..64 first, each against those placed before; the player last.
    srand(battle_seed);
    for (int k = 0; k < 28; k++)
        rand();
    std::vector<actor> placed(65);
    const int order[65] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                           35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                           52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 0};
    for (int i : order) {
        float min2 = i == 0 ? 16384.0f : 2304.0f;
        bool found = false;
        for (int attempt = 0; attempt < 1000 && !found; attempt++) {
            int x = rand() % 2040 + 4;
            int y = rand() % 2040 + 4;
            if (w->map->line[y][x] != 2)
                continue;
            found = true;
            for (const actor &p : placed)
                if (p.health > 0 && (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) < min2)
                    found = false;
            if (found) {
                placed[i].x = static_cast<float>(x);
                placed[i].y = static_cast<float>(y);
            }
        }
        ASSERT_TRUE(found) << "the replay needs every random search to succeed";
        placed[i].angle = static_cast<float>(rand() % 256);
        placed[i].health = 1;
    }
    for (int i = 0; i < 65; i++) {
        EXPECT_EQ(w->actors[i].x, placed[i].x) << i;
        EXPECT_EQ(w->actors[i].y, placed[i].y) << i;
        EXPECT_EQ(w->actors[i].angle, placed[i].angle) << i;
    }
}

TEST_F(Game, SecondNewGameMakesAnotherMap)
{
    srand(3);
    new_game_init();
    ASSERT_NE(session_record().w, nullptr);
    std::vector<unsigned char> first = map_bytes(session_record().w->map);
    new_game_init();
    ASSERT_NE(session_record().w, nullptr);
    std::vector<unsigned char> second = map_bytes(session_record().w->map);
    size_t differing = 0;
    for (size_t i = 0; i < first.size(); i++)
        differing += first[i] != second[i];
    EXPECT_GT(differing, 10000u);
}

TEST_F(Game, ContinueGameKeepsTheWorld)
{
    give_next_battle_seed(11);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);
    hold(INPUT_UP, 1);
    hold(INPUT_BUTTON_A, 1);
    for (int t = 0; t < 30; t++)
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
    hold(INPUT_UP, 0);
    hold(INPUT_BUTTON_A, 0);
    ASSERT_GT(w->bullet_count, 0);

    key_presses::set(KEY_ESC, 1);
    ASSERT_EQ(game_tick(), STATE_MAIN_MENU);
    key_presses::set(KEY_ESC, 0);
    game_deinit();

    std::vector<actor> actors(w->actors, w->actors + w->actor_count);
    std::vector<pickup> pickups(w->pickups, w->pickups + w->pickup_count);
    std::vector<bullet> bullets(w->bullets, w->bullets + w->bullet_capacity);
    world before = *w;
    float camera[2] = {w->camera[0], w->camera[1]};

    continue_game_init();
    EXPECT_EQ(session_record().w, w);
    EXPECT_EQ(std::memcmp(&before, w, sizeof before), 0);
    EXPECT_EQ(std::memcmp(actors.data(), w->actors, actors.size() * sizeof(actor)), 0);
    EXPECT_EQ(std::memcmp(pickups.data(), w->pickups, pickups.size() * sizeof(pickup)), 0);
    EXPECT_EQ(std::memcmp(bullets.data(), w->bullets, bullets.size() * sizeof(bullet)), 0);
    EXPECT_EQ(camera[0], w->camera[0]);
    EXPECT_EQ(camera[1], w->camera[1]);
    EXPECT_TRUE(session_record().running);
    EXPECT_EQ(session_record().screen_state, STATE_CONTINUE_GAME);
    EXPECT_EQ(game_tick(), STATE_CONTINUE_GAME);
}

TEST_F(Game, TickEndsOnEscapeOrOnButtonBAfterTheEnd)
{
    srand(21);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);
    // Turning shows whether the player's update ran: it stops once the game is over.
    struct {
        int game_over, escape, button_b;
        int expected_state;
        bool expected_running;
        bool player_turns;
    } cases[] = {
        {0, 0, 1, STATE_NEW_GAME, true, true},  // "Button B" only leaves an ended game
        {0, 1, 0, STATE_MAIN_MENU, true, true},
        {1, 0, 0, STATE_NEW_GAME, false, false},  // lost: no longer running after the tick
        {2, 0, 1, STATE_MAIN_MENU, false, false},
        {2, 1, 0, STATE_MAIN_MENU, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.game_over << c.escape << c.button_b);
        session_record().running = true;
        w->game_over = c.game_over;
        w->actors[0].angle = 100.0f;
        w->actors[0].health = 50;
        hold(INPUT_RIGHT, 1);
        pad_before = input_set{};  // a fresh press of Button B
        hold(INPUT_BUTTON_B, c.button_b);
        if (c.escape)
            key_presses::tap(KEY_ESC);  // down and up within the tick
        EXPECT_EQ(game_tick(), c.expected_state);
        EXPECT_EQ(session_record().running, c.expected_running);
        EXPECT_EQ(w->actors[0].angle, c.player_turns ? 101.0f : 100.0f);
        EXPECT_EQ(w->camera[0], w->actors[0].x);
        EXPECT_EQ(w->camera[1], w->actors[0].y);
    }
}

// A tap of Space (Button B) down and up within one tick switches the weapon: the keyboard
// hands the tick its press through the low-level events, as held for that tick.
TEST_F(Game, ATapOfNextWeaponShorterThanATickSwitches)
{
    controller *keyboard = create_keyboard_controller(replays_home.file("keys.cfg").c_str());
    ASSERT_NE(keyboard, nullptr);
    controllers[0] = keyboard;
    const auto tick = [keyboard] {
        key_events_begin_tick();
        keyboard->poll(keyboard);
        return game_logic();
    };
    give_next_battle_seed(11);
    new_game_init();
    ASSERT_NE(session_record().w, nullptr);
    actor &player = session_record().w->actors[0];
    const int first = player.weapon;
    const int second = (first + 1) % WEAPON_COUNT;
    player.has_weapon[second] = 1;
    player.ammo[second] = 10;
    ASSERT_EQ(tick(), STATE_NEW_GAME);
    ASSERT_EQ(player.weapon, first);

    key_event_arrived(KEY_SPACE);
    key_event_arrived(KEY_SPACE | 0x80);
    ASSERT_EQ(tick(), STATE_NEW_GAME);
    EXPECT_EQ(player.weapon, second);
    ASSERT_EQ(tick(), STATE_NEW_GAME);
    EXPECT_EQ(player.weapon, second) << "one tap, one switch";

    controllers[0] = &pad;
    destroy_controller(keyboard, nullptr);
}

TEST_F(Game, FinishedBulletsAndEffectsAreReplacedByTheLastAndUpdatedOnce)
{
    srand(5);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);
    // Nobody in the way: every opponent dead, the player far from the bullets.
    for (int i = 1; i < w->actor_count; i++)
        w->actors[i].health = 0;
    w->actors[0].x = 1000;
    w->actors[0].y = 30;
    // Five shots going up the floor band at x = 30; B1 and B4 (the last) leave the map.
    for (int i = 0; i < 5; i++) {
        bullet &b = w->bullets[i];
        b = bullet{};
        b.kind = 0;
        b.sprite = 10;
        b.owner = 0;
        b.life = -1;
        b.speed = 2.0f;
        b.speed_factor = 1.0f;
        b.damage = 100 + i;  // names the shot
        b.x = 30.0f;
        b.y = 1000.0f + 100.0f * i;
        b.angle = 0.0f;
    }
    w->bullets[1].y = 1.0f;
    w->bullets[4].y = 1.0f;
    w->bullet_count = 5;
    // Effects the same way: E0 and E3 (the last) have only dead particles, E1 and E2 live on.
    for (int i = 0; i < 4; i++) {
        effect &e = w->effects[i];
        e.count = 1;
        e.particles = static_cast<particle *>(calloc(1, sizeof(particle)));
        ASSERT_NE(e.particles, nullptr);
        e.particles[0].colour = i;  // names the effect
        e.particles[0].life = (i == 0 || i == 3) ? 0 : 10;
    }
    w->effect_count = 4;

    game_tick();
    ASSERT_EQ(w->bullet_count, 3);
    const int expected_names[] = {100, 103, 102};
    for (int i = 0; i < 3; i++) {
        int shot = expected_names[i] - 100;
        EXPECT_EQ(w->bullets[i].damage, expected_names[i]) << i;
        EXPECT_FLOAT_EQ(w->bullets[i].y, 1000.0f + 100.0f * shot - 2.0f) << "moved once: " << i;
    }
    ASSERT_EQ(w->effect_count, 2);
    EXPECT_EQ(w->effects[0].particles[0].colour, 2);  // the last living one took slot 0
    EXPECT_EQ(w->effects[1].particles[0].colour, 1);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(w->effects[i].particles[0].life, 9) << "updated once: " << i;
    EXPECT_EQ(w->effects[2].particles, nullptr);  // vacated slots hold no shared block
    EXPECT_EQ(w->effects[3].particles, nullptr);
}

TEST_F(Game, ActorWithNoRandomSpotGetsTheFallbackWithoutExtraDraws)
{
    // A small world built by hand, with its actors on the stack, so the test destroys the map
    // itself and does not call world_free.
    world w{};
    w.map = create_bitmap_ex(8, 32, 32);
    clear_to_color(w.map, 0);
    // The only floor is a strip from (4, 4) to (27, 6), corners included. Everything else has
    // value 0, which is not floor.
    rectfill(w.map, 4, 4, 27, 6, 2);
    w.floor_value = 2;
    actor actors[2] = {};
    actors[0].x = 4;
    actors[0].y = 5;
    actors[0].health = 50;
    actors[1].index = 1;
    w.actors = actors;
    w.actor_count = 2;

    // The battle's generator gets the same seed below, so rand() can foretell its draws: 1000
    // failed tries take 2000, and the next one must be the angle.
    srand(8);
    for (int k = 0; k < 2000; k++)  // every try of the search is a pair of draws
        rand();
    int angle_draw = rand() % 256;
    battle_rng_seed(&w.rng, 8);
    opponent_init(&actors[1], &w);  // 48 px apart cannot fit on this map
    // From (4, 5) the squared distance to (27, 4) is 23 * 23 + 1 = 530, far under 2304. (27, 6) is
    // equally far, and the upper row wins the tie.
    EXPECT_EQ(actors[1].x, 27.0f);  // the floor pixel farthest from the living actor
    EXPECT_EQ(actors[1].y, 4.0f);
    // If the fallback drew random numbers of its own, the angle would come from a later draw and
    // differ.
    EXPECT_EQ(actors[1].angle, static_cast<float>(angle_draw));
    EXPECT_EQ(actors[1].screen_x, 27.0f);
    destroy_bitmap(w.map);
}

TEST(GameStates, RecordsShareDeinitLogicAndDraw)
{
    state n{}, c{};
    new_game_state(&n);
    continue_game_state(&c);
    EXPECT_EQ(n.id(), 1);
    EXPECT_EQ(c.id(), 2);
    EXPECT_EQ(n.init, &new_game_init);
    EXPECT_EQ(c.init, &continue_game_init);
    // New Game and Continue Game differ only in their id and in how they start. Everything after
    // that is the same code.
    for (const state *s : {&n, &c}) {
        EXPECT_EQ(s->deinit, &game_deinit);
        EXPECT_EQ(s->logic, &game_logic);
        EXPECT_EQ(s->draw, &draw_battle_screen);  // draw_game and the switchable help over it
    }
}

TEST(GameStates, LogicWithoutAWorldGoesToTheMenu)
{
    ASSERT_EQ(session_record().w, nullptr);
    EXPECT_EQ(game_logic(), STATE_MAIN_MENU);
}

TEST(GameStates, AmbienceLoopsThroughTheSamplePlayer)
{
    test_world::fake_game_data data;
    test_world::sound_log log(data);
    start_game_ambience();
    ASSERT_EQ(log.plays.size(), 1u);
    EXPECT_EQ(log.plays[0].object, OBJ_SND_AMBIENCE);
    EXPECT_EQ(log.plays[0].volume, 255);  // full volume, whatever the sound level
    EXPECT_EQ(log.plays[0].pan, 128);
    // In Allegro 1000 means the sample's own pitch, and a pan of 128 is the centre.
    EXPECT_EQ(log.plays[0].frequency, 1000);
    game_deinit();
}

namespace {

// A fixed pattern of held inputs: walks, turns, strafes, fires and switches.
void hold_pattern(controller &pad, int tick)
{
    // The inputs depend on the tick number alone, so the game and the headless runner can be fed
    // the same sequence without sharing state.
    int *held = pad.held.held;
    held[INPUT_UP] = tick % 300 < 220;
    held[INPUT_LEFT] = tick % 500 < 60;
    held[INPUT_RIGHT] = tick % 700 >= 640;
    held[INPUT_STRAFE_LEFT] = tick % 900 < 40;
    // Fire is let go on every fifth tick, so the pattern has repeated presses as well as holding.
    held[INPUT_BUTTON_A] = tick % 5 != 0;
    held[INPUT_BUTTON_B] = tick % 400 == 0;
}

// Starts from an empty controller each tick and overwrites the whole input set, so nothing held
// earlier can remain.
void patrol_script(int tick, input_set *in, void *)
{
    controller pad{};
    hold_pattern(pad, tick);
    *in = pad.held;
}

}  // namespace

TEST_F(Game, EachTickStepsTheStarsThenPlaysItsSoundsInOrder)
{
    test_world::fake_game_data data;
    test_world::sound_log log(data);
    settings.sound_volume = 5;
    give_next_battle_seed(2024);
    new_game_init();
    world *w = session_record().w;
    ASSERT_NE(w, nullptr);
    for (star_layer &layer : star_layers)
        layer = star_layer{0.0f, 0.0f, 0.5f, -0.25f, nullptr};

    hold(INPUT_BUTTON_A, 1);  // the player's shot is heard where it stands
    for (int tick = 1; tick <= 3; tick++) {
        log.plays.clear();
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
        EXPECT_EQ(star_layers[0].x, 0.5f * tick);
        EXPECT_EQ(star_layers[3].y, -0.25f * tick);
        std::vector<test_world::played> expected;
        for (int i = 0; i < w->events.count; i++) {
            const battle_event &e = w->events.list[i];
            if (e.kind == BATTLE_EVENT_SOUND)
                expected.push_back({e.id, e.volume * 5 / 10, e.pan, e.frequency});
        }
        if (tick == 1) {
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(expected[0].object, OBJ_SND_FIRE);
            EXPECT_EQ(expected[0].volume, 255 * 5 / 10);
            EXPECT_EQ(expected[0].pan, 127);
        }
        ASSERT_EQ(log.plays.size(), expected.size()) << "tick " << tick;
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(log.plays[i].object, expected[i].object);
            EXPECT_EQ(log.plays[i].volume, expected[i].volume);
            EXPECT_EQ(log.plays[i].pan, expected[i].pan);
            EXPECT_EQ(log.plays[i].frequency, expected[i].frequency);
        }
    }
    for (star_layer &layer : star_layers)
        layer = star_layer{};
}

// The battle's stream is its own: pausing, the menus' sounds and a new set of star layers
// (all drawing from the C library's rand) leave the battle as it would have been, and the
// headless runner, fed the same inputs, plays the very same battle.
TEST_F(Game, SameSeedAndInputsGiveTheSameBattleWhateverHappensBetweenPauses)
{
    test_world::fake_game_data data;
    test_world::sound_log log(data);
    const unsigned seed = 4321;
    const int ticks = 900;
    uint64_t checksums[2];
    for (int run = 0; run < 2; run++) {
        const bool pausing = run == 1;
        srand(run + 1);  // the menus' stream differs as well
        give_next_battle_seed(seed);
        new_game_init();
        ASSERT_NE(session_record().w, nullptr);
        for (int t = 0; t < ticks; t++) {
            hold_pattern(pad, t);
            const bool pause_now = pausing && t % 200 == 199;
            key_presses::set(KEY_ESC, pause_now);
            const int next = game_tick();
            key_presses::set(KEY_ESC, 0);
            if (!pause_now)
                continue;
            ASSERT_EQ(next, STATE_MAIN_MENU);
            game_deinit();
            for (int k = 0; k < 37; k++)
                rand();
            play_sound(OBJ_SND_MENU, 255, 128, -50, 0);
            build_star_layers();
            continue_game_init();
        }
        checksums[run] = world_checksum(session_record().w);
        end_battle_session();
    }
    release_star_layers();
    EXPECT_EQ(checksums[0], checksums[1]);

    battle b;
    ASSERT_EQ(battle_start(&b, seed, PILOT_SCRIPT, patrol_script), 1);
    battle_run(&b, ticks);
    EXPECT_EQ(world_checksum(b.w), checksums[0]);
    battle_end(&b);
}
