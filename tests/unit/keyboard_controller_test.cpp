// Keyboard controller: poll through bindings, capture from the key buffer and held-only
// keys, names, and the KEYBOARD section of the settings file.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>
#include <vector>

#include "input/controller.h"
#include "input/key_events.h"
#include "input/keyboard_controller.h"

namespace {

// Codes in readkey's form: key number << 8 | character.
constexpr int code_of(int key_number, int ch = 0)
{
    return key_number << 8 | ch;
}

int read_config_int(const std::string &path, const char *section, const char *key, int fallback)
{
    push_config_state();
    set_config_file(path.c_str());
    const int v = get_config_int(section, key, fallback);
    pop_config_state();
    return v;
}

class KeyboardController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless system has no keyboard driver; an empty one lets readkey take
        // from the buffer and scancode_to_name fall back to the library's own names.
        saved_driver = keyboard_driver;
        keyboard_driver = &empty_driver;
        clear_keybuf();
        release_all_keys();
        key_events_drop_waiting();
        key_events_begin_tick();
        // The process's own file: two test runs may share the temporary directory.
        path = testing::TempDir() + "keyboard_controller_test." + std::to_string(getpid()) + ".cfg";
        std::remove(path.c_str());
    }

    void TearDown() override
    {
        if (c)
            destroy_controller(c, path.c_str());
        std::remove(path.c_str());
        release_all_keys();
        clear_keybuf();
        keyboard_driver = saved_driver;
    }

    static void release_all_keys()
    {
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
    }

    void write_config(const char *text)
    {
        FILE *f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }

    controller *create()
    {
        c = create_keyboard_controller(path.c_str());
        return c;
    }

    std::vector<int> bindings() const
    {
        return std::vector<int>(c->bindings, c->bindings + INPUT_COUNT);
    }
    std::vector<int> held() const
    {
        return std::vector<int>(c->held.held, c->held.held + INPUT_COUNT);
    }

    KEYBOARD_DRIVER empty_driver{};
    KEYBOARD_DRIVER *saved_driver = nullptr;
    std::string path;
    controller *c = nullptr;
};

const std::vector<int> DEFAULTS = {20992, 21248, 21504, 21760, 18432, 18688, 30208, 19200};

TEST_F(KeyboardController, AbsentSectionGivesDefaultsAndFlagsStartClear)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(bindings(), DEFAULTS);
    EXPECT_EQ(held(), std::vector<int>(INPUT_COUNT, 0));
}

TEST_F(KeyboardController, PollReportsKeysHeldThroughBindings)
{
    ASSERT_NE(create(), nullptr);
    c->bindings[INPUT_DOWN] = code_of(KEY_A, 'a');  // character part is ignored
    c->bindings[INPUT_STRAFE_LEFT] = code_of(KEY_A);
    key[KEY_UP] = 1;
    key[KEY_SPACE] = 1;
    key[KEY_A] = 1;
    key[KEY_DOWN] = 1;  // no longer bound
    c->poll(c);
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 1}));

    key[KEY_UP] = 0;
    key[KEY_A] = 0;
    c->poll(c);
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
}

// Keys as the low-level callback reports them, between polls: each poll is one tick.
TEST_F(KeyboardController, ATapShorterThanATickIsHeldForOneTickAndPressedOnce)
{
    ASSERT_NE(create(), nullptr);
    std::vector<int> none(INPUT_COUNT, 0);
    const auto pressed = [this] {
        return std::vector<int>(c->pressed.held, c->pressed.held + INPUT_COUNT);
    };
    const auto tick = [this] {
        key_events_begin_tick();
        c->poll(c);
    };

    // Space (Button B) and Right Control (Button A, a key that puts nothing in the key
    // buffer) down and up again before the tick: key[] never shows them.
    for (int k : {KEY_SPACE, KEY_RCONTROL}) {
        key_event_arrived(k);
        key_event_arrived(k | 0x80);
    }
    tick();
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(pressed(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    tick();
    EXPECT_EQ(held(), none) << "the tap is one tick long";
    EXPECT_EQ(pressed(), none);

    // Up held over ticks, the keyboard repeating it: one press, then held.
    key_event_arrived(KEY_UP);
    key[KEY_UP] = 1;
    tick();
    EXPECT_EQ(pressed(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}));
    key_event_arrived(KEY_UP);
    tick();
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pressed(), none) << "a repeat is no press";
    key_event_arrived(KEY_UP | 0x80);
    key[KEY_UP] = 0;
    tick();
    EXPECT_EQ(held(), none);

    // Pressed and let go twice within one tick: one press.
    for (int i = 0; i < 2; i++) {
        key_event_arrived(KEY_LEFT);
        key_event_arrived(KEY_LEFT | 0x80);
    }
    tick();
    EXPECT_EQ(pressed(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));

    // Presses waiting when the screen changes were meant for the screen left.
    key_event_arrived(KEY_DOWN);
    key_event_arrived(KEY_DOWN | 0x80);
    key_events_drop_waiting();
    tick();
    EXPECT_EQ(held(), none);
}

TEST_F(KeyboardController, CodesOutsideTheKeyTableAreNeverHeldAndReadAsUnassigned)
{
    ASSERT_NE(create(), nullptr);
    const int codes[] = {0,    0x7f, code_of(KEY_MAX), code_of(300),
                         -256, -1,   0x7fffffff,       code_of(1000, 'a')};
    for (int i = 0; i < INPUT_COUNT; i++)
        c->bindings[i] = codes[i];
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 1;
    c->poll(c);
    EXPECT_EQ(held(), std::vector<int>(INPUT_COUNT, 0));
    for (int i = 0; i < INPUT_COUNT; i++)
        EXPECT_STREQ(c->binding_name(c, i), "Unassigned") << "code " << codes[i];
    EXPECT_EQ(bindings(), std::vector<int>(codes, codes + INPUT_COUNT));  // kept as they were
}

TEST_F(KeyboardController, CaptureBindsTheOldestBufferedKeyAndLeavesTheRest)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(c->capture_binding(c, INPUT_BUTTON_A), 0);  // nothing pressed
    EXPECT_EQ(c->bindings[INPUT_BUTTON_A], 30208);

    simulate_keypress(code_of(KEY_A, 'a'));
    simulate_keypress(code_of(KEY_B, 'b'));
    EXPECT_EQ(c->capture_binding(c, INPUT_BUTTON_A), 1);
    EXPECT_EQ(c->bindings[INPUT_BUTTON_A], 353);  // whole readkey value
    ASSERT_TRUE(keypressed());
    EXPECT_EQ(readkey(), 610);  // B is still there for the menu
    EXPECT_FALSE(keypressed());
}

TEST_F(KeyboardController, CaptureRefusesEscAndTheShellsKeysAndUsesThePressUp)
{
    ASSERT_NE(create(), nullptr);
    key_events_own(KEY_F12);  // as the shell does at start-up: its screenshot key
    simulate_keypress(code_of(KEY_ESC, 27));
    simulate_keypress(code_of(KEY_F12));
    simulate_keypress(code_of(KEY_B, 'b'));
    for (int refused = 0; refused < 2; refused++) {
        EXPECT_EQ(c->capture_binding(c, INPUT_LEFT), 0);
        EXPECT_EQ(c->bindings[INPUT_LEFT], 20992);
    }
    // The ESC and F12 presses are gone; the next attempt binds the key after them.
    EXPECT_EQ(c->capture_binding(c, INPUT_LEFT), 1);
    EXPECT_EQ(c->bindings[INPUT_LEFT], 610);
    EXPECT_FALSE(keypressed());
}

TEST_F(KeyboardController, CaptureOfHeldOnlyKeysTakesTheFirstInTheirOrder)
{
    struct Case {
        std::vector<int> held_keys;
        int expected;  // 0: nothing bound
    };
    const Case cases[] = {
        {{KEY_CAPSLOCK}, 126 << 8},
        {{KEY_CAPSLOCK, KEY_LSHIFT}, 115 << 8},
        {{KEY_LCONTROL, KEY_RCONTROL}, 117 << 8},
        {{KEY_ALTGR, KEY_TILDE}, 60 << 8},
        {{KEY_RWIN, KEY_MENU, KEY_SCRLOCK}, 122 << 8},
        {{KEY_A, KEY_F12}, 0},  // ordinary keys count only through the buffer
    };
    ASSERT_NE(create(), nullptr);
    for (const Case &t : cases) {
        release_all_keys();
        for (int k : t.held_keys)
            key[k] = 1;
        c->bindings[INPUT_UP] = 21504;
        EXPECT_EQ(c->capture_binding(c, INPUT_UP), t.expected ? 1 : 0)
            << "first key " << t.held_keys[0];
        EXPECT_EQ(c->bindings[INPUT_UP], t.expected ? t.expected : 21504)
            << "first key " << t.held_keys[0];
    }

    // A buffered key wins over a held modifier.
    release_all_keys();
    key[KEY_LSHIFT] = 1;
    simulate_keypress(code_of(KEY_A, 'A'));
    EXPECT_EQ(c->capture_binding(c, INPUT_UP), 1);
    EXPECT_EQ(c->bindings[INPUT_UP], 1 << 8 | 'A');
}

TEST_F(KeyboardController, NamesComeFromTheKeyNumber)
{
    ASSERT_NE(create(), nullptr);
    EXPECT_STREQ(c->binding_name(c, INPUT_LEFT), "LEFT");
    EXPECT_STREQ(c->binding_name(c, INPUT_BUTTON_A), "RCONTROL");
    EXPECT_STREQ(c->binding_name(c, INPUT_BUTTON_B), "SPACE");
    c->bindings[INPUT_UP] = 353;
    c->bindings[INPUT_DOWN] = 256;
    EXPECT_STREQ(c->binding_name(c, INPUT_UP), "A");
    EXPECT_STREQ(c->binding_name(c, INPUT_DOWN), "A");
}

TEST_F(KeyboardController, SettingsKeysLoadInAnyOrderAndSaveAsRead)
{
    // Sections end with a blank line, as the library writes them: it adds a missing key
    // before that line, or at the very end of the file when there is none.
    write_config("[GFX]\nfullscreen = 0\n\n"
                 "[KEYBOARD]\n"
                 "button7 = 353\n"
                 "note = kept\n"
                 "button2 = 256\n"
                 "button0 = 29440\n"
                 "button5 = 99999\n"  // no such key: kept, never held
                 "button3 = 0\n\n"
                 "[CONTROLS]\ncontroller_id = 0\n");
    ASSERT_NE(create(), nullptr);
    // button1, button4 and button6 are missing: defaults.
    const std::vector<int> expected = {29440, 21248, 256, 0, 18432, 99999, 30208, 353};
    EXPECT_EQ(bindings(), expected);

    destroy_controller(c, path.c_str());
    c = nullptr;
    for (int i = 0; i < INPUT_COUNT; i++) {
        const std::string k = "button" + std::to_string(i);
        EXPECT_EQ(read_config_int(path, "KEYBOARD", k.c_str(), -12345), expected[i]) << k;
    }
    EXPECT_EQ(read_config_int(path, "GFX", "fullscreen", -1), 0);  // other keys survive
    push_config_state();
    set_config_file(path.c_str());
    EXPECT_STREQ(get_config_string("KEYBOARD", "note", ""), "kept");
    pop_config_state();

    // Loading what was saved gives the same table.
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(bindings(), expected);
}

}  // namespace
