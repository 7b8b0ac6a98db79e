// The menu screens: where ESC and buttons lead, rows loaded from and written to the
// settings, the Continue Game row, and Apply of the graphics settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "core/paths.h"
#include "input/controller.h"
#include "menu/about.h"
#include "menu/gfx_settings.h"
#include "menu/menu_items.h"
#include "menu/menu_screens.h"
#include "menu_fixture.h"
#include "replay/internal/replay_choice.h"
#include "session/battle_session.h"
#include "temp_dir.h"

using namespace menu_fixture;

namespace {

// Two globals are saved around every test: the running flag of the session record and the
// apply_setup_graphics hook. Tests overwrite both freely, and since TearDown runs even after an
// ASSERT has left the test body, neither value leaks into the next test.
struct ScreensTest : MenuEnvironment {
    bool saved_game_running = false;
    int (*saved_setup)() = nullptr;

    void SetUp() override
    {
        // The base environment is set up first and torn down last, so the two values saved here
        // are read and put back while it is still in place.
        MenuEnvironment::SetUp();
        saved_game_running = session_record().running;
        saved_setup = apply_setup_graphics;
    }
    void TearDown() override
    {
        session_record().running = saved_game_running;
        apply_setup_graphics = saved_setup;
        MenuEnvironment::TearDown();
    }
};

// The state starts zeroed, so a callback that setup leaves alone is a null pointer; the deinit
// check in the first test relies on this.
state make(void (*setup)(state *))
{
    state s{};
    setup(&s);
    return s;
}

// The row arrays are globals and keep their flags from one case to the next, so every row is
// cleared before one is marked. The walk ends at the entry whose proc is null, and row must lie
// before that entry. Call it before init, which takes the selection from these flags.
void select_row(menu_item *items, int row)
{
    for (menu_item *item = items; item->proc; item++)
        item->flags &= ~MENU_SELECTED;
    items[row].flags |= MENU_SELECTED;
}

// Scripted results of the mode set-up, and how often it ran.
int setup_calls = 0;
// Two slots are enough because applying the graphics makes at most two attempts: the mode asked
// for, then the previous one. A test sets setup_calls back to 0 before each use, as it is also the
// index into both arrays.
int setup_results[2] = {0, 0};
game_settings settings_at_setup[2];
// Stands in for the real mode set-up through apply_setup_graphics. It copies the settings before
// it answers, so a test can see which mode each attempt asked for even though the settings change
// again afterwards. 0 means the mode was set, anything else that it failed.
int scripted_setup()
{
    settings_at_setup[setup_calls] = settings;
    return setup_results[setup_calls++];
}

// Indexes into gfx_settings_items. The order must match the rows there, and the first seven must
// stay consecutive, because GraphicsRowsShowTheSettings reaches them as GFX_FULLSCREEN + r.
enum {
    GFX_FULLSCREEN = 1,
    GFX_STRETCH,
    GFX_VSYNC,
    GFX_HUE,
    GFX_SATURATION,
    GFX_BRIGHTNESS,
    GFX_CONTRAST,
    GFX_APPLY
};

}  // namespace

TEST_F(ScreensTest, EscAndIdleTicksLeadWhereEachMenuSays)
{
    // own is both the id of the menu and what its logic returns while nothing happens; back is
    // what it returns on ESC. The main menu has no menu above it and returns -1, the same value as
    // its button in row 5.
    const struct {
        void (*setup)(state *);
        int own, back;
    } cases[] = {
        {main_menu_state, 0, -1},   {options_menu_state, 3, 0},   {gfx_settings_state, 4, 3},
        {sound_levels_state, 5, 3}, {setup_controls_state, 6, 3}, {system_settings_state, 7, 3},
        {about_state, 8, 0},
    };
    for (const auto &c : cases) {
        state s = make(c.setup);
        EXPECT_EQ(s.id(), c.own);
        EXPECT_EQ(s.deinit, nullptr);
        s.init();
        // An idle tick comes before the key, so the change of result in the next tick can only
        // come from ESC.
        EXPECT_EQ(s.logic(), c.own);
        press(KEY_ESC);
        EXPECT_EQ(s.logic(), c.back) << "menu " << c.own;
    }
}

TEST_F(ScreensTest, ButtonsReturnTheirStates)
{
    // The results are the same state numbers as in the test above: row 1 of the options menu gives
    // 4, the graphics settings. Row 1 of the main menu is left out because it is a button only
    // while a game runs; the next test covers it.
    const struct {
        void (*setup)(state *);
        menu_item *items;
        int row, result;
    } cases[] = {
        {main_menu_state, main_menu_items, 0, 1},
        {main_menu_state, main_menu_items, 2, 3},
        {main_menu_state, main_menu_items, 3, 8},
        {main_menu_state, main_menu_items, 4, 11},
        {main_menu_state, main_menu_items, 5, -1},
        {options_menu_state, options_menu_items, 1, 4},
        {options_menu_state, options_menu_items, 4, 7},
        {options_menu_state, options_menu_items, 5, 0},
        {sound_levels_state, sound_levels_items, 3, 3},
        {setup_controls_state, setup_controls_items, 10, 3},
        {system_settings_state, system_settings_items, 9, 3},
    };
    for (const auto &c : cases) {
        state s = make(c.setup);
        select_row(c.items, c.row);
        s.init();
        press(KEY_ENTER, '\r');
        EXPECT_EQ(s.logic(), c.result) << c.items[c.row].caption;
    }
}

TEST_F(ScreensTest, ContinueGameIsALabelUnlessAGameRuns)
{
    state menu = make(main_menu_state);
    select_row(main_menu_items, 0);

    // The flag is set before each init because init decides from it whether row 1 is a label or a
    // button. The three stages share one menu and run in order, the last one starting with row 1
    // still selected by the second.
    session_record().running = false;  // before any game
    menu.init();
    EXPECT_EQ(main_menu_items[1].proc, label_proc);
    EXPECT_FALSE(main_menu_items[1].flags & MENU_SELECTABLE);
    press(KEY_DOWN);
    menu.logic();
    EXPECT_EQ(menu_selected, 2) << "the label is skipped";

    session_record().running = true;  // a battle paused: the menu opens on it, so Enter resumes it
    // Row 0 is marked first, so that finding row 1 selected afterwards proves init moved the
    // selection.
    select_row(main_menu_items, 0);
    menu.init();
    EXPECT_EQ(main_menu_items[1].proc, button_proc);
    EXPECT_EQ(menu_selected, 1);
    EXPECT_FALSE(main_menu_items[0].flags & MENU_SELECTED);
    press(KEY_ENTER, '\r');
    EXPECT_EQ(menu.logic(), 2);

    // Back from a game that has ended since: the row left selected cannot stay selected.
    session_record().running = false;
    menu.init();
    EXPECT_EQ(main_menu_items[1].proc, label_proc);
    EXPECT_FALSE(main_menu_items[1].flags & MENU_SELECTED);
    EXPECT_EQ(menu_selected, 0);
    EXPECT_TRUE(main_menu_items[0].flags & MENU_SELECTED);
}

TEST_F(ScreensTest, GraphicsRowsShowTheSettings)
{
    state gfx = make(gfx_settings_state);
    // Hue rows count tens of degrees after wrapping at 360: 400 becomes 40, row 4, and -10 becomes
    // 350, row 35. The other three colour rows count sixteenths and are cut to 0..16: 96 gives 6,
    // 15 gives 0, 999 gives 16. Widths 320, 640 and 1280 are stretch rows 0, 1 and 2, and any
    // nonzero switch shows as 1.
    const struct {
        int fullscreen, width, vsync, hue, saturation, brightness, contrast;
        int stretch_before;
        int rows[7];  // fullscreen, stretch, vsync, hue, saturation, brightness, contrast
    } cases[] = {
        {1, 640, 0, 50, 96, 64, 144, 0, {1, 1, 0, 5, 6, 4, 9}},
        {0, 1280, 1, 359, 255, 15, 256, 0, {0, 2, 1, 35, 15, 0, 16}},
        {0, 320, 0, 0, 0, 0, 0, 2, {0, 0, 0, 0, 0, 0, 0}},
        {1, 800, 0, 0, 0, 0, 0, 2, {1, 2, 0, 0, 0, 0, 0}},  // 800 is not offered: kept
        {1, 800, 0, 0, 0, 0, 0, 0, {1, 0, 0, 0, 0, 0, 0}},
        {2, 640, 5, 400, 300, -16, 999, 0, {1, 1, 1, 4, 16, 0, 16}},  // out of range: ends
        {1, 640, 0, -10, 96, 64, 144, 0, {1, 1, 0, 35, 6, 4, 9}},     // (the hue wraps)
        {1, 640, 0, 370, 96, 64, 144, 0, {1, 1, 0, 1, 6, 4, 9}},
    };
    for (const auto &c : cases) {
        settings.fullscreen = c.fullscreen;
        settings.screen_width = c.width;
        settings.vsync = c.vsync;
        settings.hue = c.hue;
        settings.saturation = c.saturation;
        settings.brightness = c.brightness;
        settings.contrast = c.contrast;
        // The stretch row gets a known value before init, to tell a row that was written from one
        // that was kept: width 320 turns a 2 into 0, while width 800 leaves a 2 or a 0 as it was.
        gfx_settings_items[GFX_STRETCH].value = c.stretch_before;
        gfx.init();
        for (int r = 0; r < 7; r++)
            EXPECT_EQ(gfx_settings_items[GFX_FULLSCREEN + r].value, c.rows[r])
                << gfx_settings_items[GFX_FULLSCREEN + r].caption << " for hue " << c.hue;
    }
}

namespace {

// Stand-in controllers that count whose binding names the rows ask for.
int keyboard_names = 0, gamepad_names = 0;
// The fixed text does not matter; the count shows which controller the binding rows asked for
// their names.
const char *keyboard_name(controller *, int)
{
    keyboard_names++;
    return "key";
}
const char *gamepad_name(controller *, int)
{
    gamepad_names++;
    return "pad";
}

}  // namespace

// A hand-edited controller_id names no controller: the keyboard steers, so the row says
// "keyboard" and the binding rows show the keyboard's names.
TEST_F(ScreensTest, UnknownControllerShowsTheKeyboardThatSteers)
{
    controller keyboard{}, gamepad{};
    keyboard.binding_name = keyboard_name;
    gamepad.binding_name = gamepad_name;
    // The global table will point at locals of this test, so the old pointers must be back before
    // it returns. The checks are EXPECTs, which carry on after a failure, so the restoring lines
    // at the end are reached.
    controller *saved[CONTROLLER_COUNT] = {controllers[0], controllers[1]};
    controllers[0] = &keyboard;
    controllers[1] = &gamepad;
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    state controls = make(setup_controls_state);
    // Ids 2 and -1 lie just outside the table on either side and must act like 0. The member
    // keyboard_names is the expected answer; the plain name in the loop is the counter.
    const struct {
        int id, row;
        bool keyboard_names;
    } cases[] = {{2, 0, true}, {-1, 0, true}, {0, 0, true}, {1, 1, false}};
    for (const auto &c : cases) {
        settings.controller_id = c.id;
        keyboard_names = gamepad_names = 0;
        controls.init();
        // The binding rows fetch their names through the controllers, so the screen is drawn into
        // a memory bitmap before the counts are read.
        controls.draw(target);
        EXPECT_EQ(setup_controls_items[1].value, c.row) << c.id;
        EXPECT_STREQ(setup_controls_items[1].options[setup_controls_items[1].value],
                     c.keyboard_names ? "keyboard" : "gamepad")
            << c.id;
        // Both counters are checked, so a screen that mixed the names of the two controllers would
        // fail too.
        EXPECT_EQ(keyboard_names > 0, c.keyboard_names) << c.id;
        EXPECT_EQ(gamepad_names > 0, !c.keyboard_names) << c.id;
        EXPECT_EQ(selected_controller(), c.keyboard_names ? &keyboard : &gamepad) << c.id;
    }
    destroy_bitmap(target);
    controllers[0] = saved[0];
    controllers[1] = saved[1];
}

TEST_F(ScreensTest, OptionRowsWriteTheirSettings)
{
    // Each line gives the setting before the key and after it, including the ends where a further
    // press changes nothing. Game speed moves by 15 between 55 and 100, opponents double or halve
    // between 8 and 64, hue moves by 10 and the other colour settings by 16. Hue may step from 350
    // up to 360.
    const struct {
        void (*setup)(state *);
        menu_item *items;
        int row;
        int *field;
        int start, key, expected;
    } cases[] = {
        {sound_levels_state, sound_levels_items, 1, &settings.sound_volume, 5, KEY_RIGHT, 6},
        {sound_levels_state, sound_levels_items, 2, &settings.music_volume, 0, KEY_RIGHT, 1},
        {sound_levels_state, sound_levels_items, 1, &settings.sound_volume, 10, KEY_RIGHT, 10},
        {setup_controls_state, setup_controls_items, 1, &settings.controller_id, 0, KEY_RIGHT, 1},
        {system_settings_state, system_settings_items, 1, &settings.display_framerate, 0, KEY_RIGHT,
         1},
        {system_settings_state, system_settings_items, 2, &settings.limit_framerate, 1, KEY_LEFT,
         0},
        {system_settings_state, system_settings_items, 3, &settings.reduce_cpu_usage, 1, KEY_LEFT,
         0},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 100, KEY_LEFT, 85},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 70, KEY_LEFT, 55},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 55, KEY_LEFT, 55},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 55, KEY_RIGHT, 70},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 85, KEY_RIGHT, 100},
        {system_settings_state, system_settings_items, 4, &settings.game_speed, 100, KEY_RIGHT,
         100},
        {system_settings_state, system_settings_items, 8, &settings.opponents, 64, KEY_LEFT, 32},
        {system_settings_state, system_settings_items, 8, &settings.opponents, 16, KEY_LEFT, 8},
        {system_settings_state, system_settings_items, 8, &settings.opponents, 8, KEY_LEFT, 8},
        {system_settings_state, system_settings_items, 8, &settings.opponents, 32, KEY_RIGHT, 64},
        {system_settings_state, system_settings_items, 8, &settings.opponents, 64, KEY_RIGHT, 64},
        {system_settings_state, system_settings_items, 5, &settings.controls_card, 1, KEY_LEFT, 0},
        {system_settings_state, system_settings_items, 6, &settings.hit_marks, 1, KEY_LEFT, 0},
        {system_settings_state, system_settings_items, 7, &settings.end_figures, 0, KEY_RIGHT, 1},
        {gfx_settings_state, gfx_settings_items, GFX_VSYNC, &settings.vsync, 0, KEY_RIGHT, 1},
        {gfx_settings_state, gfx_settings_items, GFX_HUE, &settings.hue, 350, KEY_RIGHT, 360},
        {gfx_settings_state, gfx_settings_items, GFX_SATURATION, &settings.saturation, 96, KEY_LEFT,
         80},
        {gfx_settings_state, gfx_settings_items, GFX_BRIGHTNESS, &settings.brightness, 64,
         KEY_RIGHT, 80},
        {gfx_settings_state, gfx_settings_items, GFX_CONTRAST, &settings.contrast, 256, KEY_LEFT,
         240},
    };
    for (const auto &c : cases) {
        state s = make(c.setup);
        *c.field = c.start;
        // The setting must hold its start value before init, which loads the row from it; logic
        // then moves the row and writes the setting back.
        select_row(c.items, c.row);
        s.init();
        press(c.key);
        s.logic();
        EXPECT_EQ(*c.field, c.expected) << c.items[c.row].caption;
    }
}

TEST_F(ScreensTest, ColourRowsRecolourThePaletteAtOnce)
{
    // Hue 40 -> 50 with the other defaults gives the default ramp.
    state gfx = make(gfx_settings_state);
    // The screen is opened at 40, so the palette read below can match hue 50 only if the key press
    // changed it. Nothing is drawn or applied in between.
    settings.hue = 40;
    select_row(gfx_settings_items, GFX_HUE);
    gfx.init();
    press(KEY_RIGHT);
    gfx.logic();
    PALETTE p;
    get_palette(p);
    // Red, green and blue of the first six palette entries, on Allegro's scale of 0 to 63.
    const int want[6][3] = {{16, 15, 10}, {22, 20, 13}, {28, 26, 17},
                            {33, 31, 21}, {39, 37, 25}, {45, 43, 28}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(p[i].r, want[i][0]) << i;
        EXPECT_EQ(p[i].g, want[i][1]) << i;
        EXPECT_EQ(p[i].b, want[i][2]) << i;
    }
}

TEST_F(ScreensTest, ApplySetsAModeOnlyWhenTheModeChanged)
{
    apply_setup_graphics = scripted_setup;
    state gfx = make(gfx_settings_state);
    // Width is 320 doubled once per stretch row. Height depends on the kind of screen: 200 lines
    // doubled likewise in a window, 240 in full screen, so row 2 gives 1280 by 960 in full screen.
    // In the first two cases the size and kind of screen come out as they were, so no set-up may
    // run, yet Vsync is still stored.
    const struct {
        int fullscreen, width, height;  // in force
        int row_fullscreen, row_stretch, row_vsync;
        int calls, new_width, new_height;
    } cases[] = {
        {1, 640, 480, 1, 1, 1, 0, 640, 480},  // only Vsync changed
        {0, 640, 400, 0, 1, 0, 0, 640, 400},
        {0, 320, 200, 0, 1, 0, 1, 640, 400},  // 2x in a window
        {0, 320, 200, 1, 1, 0, 1, 640, 480},  // 2x in full screen
        {1, 640, 480, 1, 2, 0, 1, 1280, 960},
        {1, 640, 480, 0, 0, 0, 1, 320, 200},
        {1, 800, 600, 1, 0, 0, 1, 320, 240},
    };
    for (const auto &c : cases) {
        settings.fullscreen = c.fullscreen;
        settings.screen_width = c.width;
        settings.screen_height = c.height;
        settings.vsync = 0;
        select_row(gfx_settings_items, GFX_APPLY);
        // init comes before the row values are changed, because it loads the rows from the
        // settings and would overwrite them.
        gfx.init();
        gfx_settings_items[GFX_FULLSCREEN].value = c.row_fullscreen;
        gfx_settings_items[GFX_STRETCH].value = c.row_stretch;
        gfx_settings_items[GFX_VSYNC].value = c.row_vsync;
        setup_calls = 0;
        setup_results[0] = 0;
        press(KEY_ENTER, '\r');
        EXPECT_EQ(gfx.logic(), 4) << "Apply stays in the menu";
        EXPECT_EQ(setup_calls, c.calls) << c.width << " -> " << c.new_width;
        EXPECT_EQ(settings.fullscreen, c.row_fullscreen);
        EXPECT_EQ(settings.screen_width, c.new_width);
        EXPECT_EQ(settings.screen_height, c.new_height);
        EXPECT_EQ(settings.vsync, c.row_vsync);
        if (c.calls) {
            // The new size must already be in the settings when the set-up is called, as that is
            // where it reads the mode from.
            EXPECT_EQ(settings_at_setup[0].screen_height, c.new_height);
            EXPECT_EQ(menu_selected, GFX_APPLY) << "the rows are loaded again";
        }
    }
}

TEST_F(ScreensTest, AFailedModeFallsBackToThePreviousOneSilently)
{
    apply_setup_graphics = scripted_setup;
    state gfx = make(gfx_settings_state);
    settings.fullscreen = 1;
    settings.screen_width = 640;
    settings.screen_height = 480;
    settings.vsync = 0;
    gfx.init();
    // The rows now ask for a 1280 by 800 window with Vsync, while 640 by 480 in full screen is in
    // force.
    gfx_settings_items[GFX_FULLSCREEN].value = 0;
    gfx_settings_items[GFX_STRETCH].value = 2;
    gfx_settings_items[GFX_VSYNC].value = 1;
    setup_calls = 0;
    setup_results[0] = 1;
    setup_results[1] = 0;
    // Called directly with its own row, without a key press or a tick. The first attempt is
    // scripted to fail and the second to succeed.
    apply_graphics(&gfx_settings_items[GFX_APPLY]);

    ASSERT_EQ(setup_calls, 2);
    EXPECT_EQ(settings_at_setup[0].screen_width, 1280);
    EXPECT_EQ(settings_at_setup[0].screen_height, 800);
    // The old mode is back in the settings before the second attempt, not just after it.
    EXPECT_EQ(settings_at_setup[1].screen_width, 640);
    const int restored[] = {settings.fullscreen, settings.screen_width, settings.screen_height,
                            settings.vsync};
    const int want[] = {1, 640, 480, 0};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(restored[i], want[i]) << i;
    EXPECT_EQ(gfx_settings_items[GFX_FULLSCREEN].value, 1) << "rows show the mode in force";
    EXPECT_EQ(gfx_settings_items[GFX_STRETCH].value, 1);
    EXPECT_EQ(gfx_settings_items[GFX_VSYNC].value, 0);
}

TEST_F(ScreensTest, NoModeAtAllEndsTheProgramAsAFailedStartDoes)
{
    apply_setup_graphics = scripted_setup;
    state gfx = make(gfx_settings_state);
    settings.screen_width = 640;
    settings.fullscreen = 1;
    gfx.init();
    // Row 0 asks for width 320 against the 640 in force, so a set-up is attempted; with both
    // results scripted as failures, the previous mode cannot be restored either.
    gfx_settings_items[GFX_STRETCH].value = 0;
    setup_calls = 0;
    setup_results[0] = 1;
    setup_results[1] = 1;
    // The scripted set-up leaves allegro_error alone, so the test fills in the text that the exit
    // message must carry. The exit itself happens in the child process of the death test, and this
    // process goes on.
    std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "no mode here");
    // Without a display the message goes to standard output; the death test reads stderr.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            apply_graphics(&gfx_settings_items[GFX_APPLY]);
        },
        ::testing::ExitedWithCode(1), "Error: no mode here");
}

// The idle show: a minute of main-menu ticks without a key plays attract.kreplay when it lies
// beside game.dat; a key starts the minute again; without the file nothing happens.
TEST_F(ScreensTest, AMinuteWithoutAKeyPlaysTheShippedBattle)
{
    temp_dir dir;
    char saved_data_path[PATH_SIZE];
    std::snprintf(saved_data_path, sizeof saved_data_path, "%s", data_path);
    // The replay is looked for beside the file that data_path names, so pointing it into the
    // temporary directory decides whether one is found. No game.dat is created there.
    std::snprintf(data_path, sizeof data_path, "%s", dir.file("game.dat").c_str());
    const int minute = ATTRACT_IDLE_SECONDS * settings.logic_framerate;
    state menu = make(main_menu_state);
    // Gives the number of the tick, counted from 1, whose logic first asks for the replay screen,
    // or -1 if none of the given ticks does.
    const auto ticks_until_replay = [&](int most) {
        for (int t = 1; t <= most; t++)
            if (menu.logic() == STATE_REPLAY)
                return t;
        return -1;
    };

    menu.init();
    EXPECT_EQ(ticks_until_replay(minute + 10), -1) << "no file, no show";
    dir.write(ATTRACT_REPLAY_NAME, "any bytes: the replay screen judges them");
    menu.init();
    // Stops 100 ticks short of the minute, so the key below arrives with the wait almost over.
    // With a minute of 3600 ticks, 3500 have passed; had the key not restarted the count, the show
    // would begin about 100 ticks later instead of at tick 3601.
    EXPECT_EQ(ticks_until_replay(minute - 100), -1);
    press(KEY_DOWN);
    EXPECT_EQ(ticks_until_replay(minute + 10), minute + 1)
        << "the tick that read the key, then a minute";
    // The menu must also have left the choice for the replay screen: which file to play, that it
    // is the idle show, and that it leads back to the main menu.
    EXPECT_EQ(chosen_replay().path, dir.file(ATTRACT_REPLAY_NAME));
    EXPECT_TRUE(chosen_replay().attract);
    EXPECT_EQ(chosen_replay().back_state, STATE_MAIN_MENU);
    std::snprintf(data_path, sizeof data_path, "%s", saved_data_path);
}
