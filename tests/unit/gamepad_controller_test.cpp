// Gamepad controller: code packing through capture, capture priority, poll, names, and
// the GAMEPAD section with absent pads cleared.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>
#include <vector>

#include "input/controller.h"
#include "input/gamepad_controller.h"

namespace {

int read_config_int(const std::string &path, const char *section, const char *key, int fallback)
{
    push_config_state();
    set_config_file(path.c_str());
    const int v = get_config_int(section, key, fallback);
    pop_config_state();
    return v;
}

// Headless there is no joystick driver: poll_joystick leaves joy[] alone, so the
// tests write the pads' state directly.
class GamepadController : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved_joy, joy, sizeof saved_joy);
        saved_count = num_joysticks;
        std::memset(joy, 0, sizeof saved_joy);
        num_joysticks = 0;
        // The process's own file: two test runs may share the temporary directory.
        path = testing::TempDir() + "gamepad_controller_test." + std::to_string(getpid()) + ".cfg";
        std::remove(path.c_str());
    }

    void TearDown() override
    {
        if (c)
            destroy_controller(c, path.c_str());
        std::remove(path.c_str());
        std::memcpy(joy, saved_joy, sizeof saved_joy);
        num_joysticks = saved_count;
    }

    // `count` pads, each with the given sticks, axes per stick and buttons, all at rest.
    static void set_pads(int count, int sticks, int axes, int buttons)
    {
        std::memset(joy, 0, sizeof(JOYSTICK_INFO) * MAX_JOYSTICKS);
        num_joysticks = count;
        for (int p = 0; p < count; p++) {
            joy[p].num_sticks = sticks;
            joy[p].num_buttons = buttons;
            for (int s = 0; s < sticks; s++)
                joy[p].stick[s].num_axis = axes;
        }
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
        c = create_gamepad_controller(path.c_str());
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
    std::vector<int> pressed() const
    {
        return std::vector<int>(c->pressed.held, c->pressed.held + INPUT_COUNT);
    }

    JOYSTICK_INFO saved_joy[MAX_JOYSTICKS];
    int saved_count = 0;
    std::string path;
    controller *c = nullptr;
};

struct Active {
    int pad, stick, axis;  // axis -1: a button, numbered by `stick`
    int dir;               // 1: d1, 2: d2 (axes only)
};

void press(const Active &a)
{
    if (a.axis < 0)
        joy[a.pad].button[a.stick].b = 1;
    else if (a.dir == 1)
        joy[a.pad].stick[a.stick].axis[a.axis].d1 = 1;
    else
        joy[a.pad].stick[a.stick].axis[a.axis].d2 = 1;
}

TEST_F(GamepadController, CaptureBindsTheFirstActiveInputInPriorityOrder)
{
    struct Case {
        const char *what;
        std::vector<Active> active;
        int expected;
    };
    const Case cases[] = {
        // pad + stick * 65536 + axis * 16777216 + 6 (d1) or 4 (d2); buttons pad + button * 65536 +
        // 5
        {"negative axis", {{0, 0, 1, 1}}, 16777222},
        {"positive axis", {{0, 1, 0, 2}}, 65540},
        {"button on pad 1", {{1, 3, -1, 0}}, 196869},
        {"later pad wins", {{0, 1, 1, 1}, {1, 0, -1, 0}}, 261},
        {"sticks before buttons", {{0, 5, -1, 0}, {0, 0, 0, 2}}, 4},
        {"higher stick wins", {{0, 0, 1, 1}, {0, 1, 0, 2}}, 65540},
        {"higher axis wins", {{0, 1, 0, 1}, {0, 1, 1, 2}}, 16777216 + 65536 + 4},
        {"d1 before d2", {{1, 1, 1, 2}, {1, 1, 1, 1}}, 256 + 65536 + 16777216 + 6},
        {"higher button wins", {{1, 2, -1, 0}, {1, 6, -1, 0}}, 256 + 6 * 65536 + 5},
    };
    set_pads(2, 2, 2, 8);
    ASSERT_NE(create(), nullptr);
    for (const Case &t : cases) {
        set_pads(2, 2, 2, 8);
        for (const Active &a : t.active)
            press(a);
        c->bindings[INPUT_BUTTON_B] = 0;
        EXPECT_EQ(c->capture_binding(c, INPUT_BUTTON_B), 1) << t.what;
        EXPECT_EQ(c->bindings[INPUT_BUTTON_B], t.expected) << t.what;
    }
}

TEST_F(GamepadController, CaptureWithNothingActiveOrNoPadBindsNothing)
{
    set_pads(1, 2, 2, 8);
    ASSERT_NE(create(), nullptr);
    c->bindings[INPUT_LEFT] = 261;
    EXPECT_EQ(c->capture_binding(c, INPUT_LEFT), 0);
    EXPECT_EQ(c->bindings[INPUT_LEFT], 261);

    // Flags beyond what the pads report do not count.
    joy[0].button[8].b = 1;
    joy[0].stick[2].axis[0].d1 = 1;
    joy[0].stick[0].axis[2].d2 = 1;
    joy[1].button[0].b = 1;
    EXPECT_EQ(c->capture_binding(c, INPUT_LEFT), 0);

    num_joysticks = 0;
    joy[0].button[0].b = 1;
    EXPECT_EQ(c->capture_binding(c, INPUT_LEFT), 0);
    EXPECT_EQ(c->bindings[INPUT_LEFT], 261);
}

TEST_F(GamepadController, PollReadsTheFlagEachCodeNames)
{
    set_pads(2, 2, 2, 8);
    write_config("[GAMEPAD]\n"
                 "button0 = 16777222\n"  // pad 0 stick 0 axis 1 d1
                 "button1 = 16777220\n"  // same axis, d2
                 "button2 = 196869\n"    // pad 1 button 3
                 "button3 = 65797\n"     // pad 1 button 1
                 "button6 = 65796\n");   // pad 1 stick 1 axis 0 d2
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(bindings(), (std::vector<int>{16777222, 16777220, 196869, 65797, 0, 0, 65796, 0}));

    joy[0].stick[0].axis[1].d1 = 1;
    joy[1].button[3].b = 1;
    joy[1].stick[1].axis[0].d2 = 1;
    joy[0].button[3].b = 1;  // same button on the other pad: no effect
    c->poll(c);
    EXPECT_EQ(held(), (std::vector<int>{1, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(pressed(), held()) << "all held since this poll";

    // Unassigned inputs stay clear whatever the pads do.
    for (int p = 0; p < 2; p++) {
        for (auto &b : joy[p].button)
            b.b = 1;
        for (auto &s : joy[p].stick)
            for (auto &a : s.axis)
                a.d1 = a.d2 = 1;
    }
    c->poll(c);
    EXPECT_EQ(held(), (std::vector<int>{1, 1, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(pressed(), (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 0})) << "only the new ones";

    joy[0].stick[0].axis[1].d1 = 0;
    joy[1].button[3].b = 0;
    c->poll(c);
    EXPECT_EQ(held()[0], 0);
    EXPECT_EQ(held()[2], 0);
}

TEST_F(GamepadController, CodesBeyondThePadAreKeptButNeverHeld)
{
    // A pad with one stick of one axis and two buttons; every flag of the library's
    // tables is on, so any read outside what the pad reports would show as held.
    set_pads(1, 1, 1, 2);
    for (auto &b : joy[0].button)
        b.b = 1;
    for (auto &s : joy[0].stick)
        for (auto &a : s.axis)
            a.d1 = a.d2 = 1;
    write_config("[GAMEPAD]\n"
                 "button0 = 6\n"            // stick 0 axis 0: present
                 "button1 = 131077\n"       // button 2
                 "button2 = 2621445\n"      // button 40, beyond the library's table
                 "button3 = 65542\n"        // stick 1
                 "button4 = 16777222\n"     // axis 1
                 "button5 = 50331654\n"     // axis 3, beyond the library's table
                 "button6 = -65529\n"       // button 65535 (high bits set)
                 "button7 = -16777210\n");  // axis 255 (high bits set)
    ASSERT_NE(create(), nullptr);
    const std::vector<int> loaded = bindings();
    EXPECT_EQ(loaded[1], 131077);
    EXPECT_EQ(loaded[5], 50331654);
    c->poll(c);
    EXPECT_EQ(held(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bindings(), loaded);
    EXPECT_STREQ(c->binding_name(c, 2), "Pad 0 Button 40");
    EXPECT_STREQ(c->binding_name(c, 6), "Pad 0 Button 65535");
    EXPECT_STREQ(c->binding_name(c, 7), "Pad 0 Stick 0 Axis 255 (-)");
}

TEST_F(GamepadController, LoadClearsCodesOfPadsNotPresent)
{
    const char *file = "[GAMEPAD]\n"
                       "button0 = 16777222\n"  // pad 0
                       "button1 = 196869\n"    // pad 1
                       "button2 = 517\n"       // pad 2 button 0
                       "button3 = -1\n";       // pad 255
    struct Case {
        int pads;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {16777222, 0, 0, 0, 0, 0, 0, 0}},
        {2, {16777222, 196869, 0, 0, 0, 0, 0, 0}},
        {3, {16777222, 196869, 517, 0, 0, 0, 0, 0}},
    };
    for (const Case &t : cases) {
        write_config(file);
        set_pads(t.pads, 1, 2, 4);
        ASSERT_NE(create(), nullptr);
        EXPECT_EQ(bindings(), t.expected) << t.pads << " pads";
        destroy_controller(c, path.c_str());
        c = nullptr;
    }

    // Started without the pad, the cleared codes are what is written back.
    write_config(file);
    set_pads(0, 0, 0, 0);
    ASSERT_NE(create(), nullptr);
    destroy_controller(c, path.c_str());
    c = nullptr;
    EXPECT_EQ(read_config_int(path, "GAMEPAD", "button0", -12345), 0);
    EXPECT_EQ(read_config_int(path, "GAMEPAD", "button1", -12345), 0);
}

TEST_F(GamepadController, NamesTellPadButtonOrStickAxisAndDirection)
{
    set_pads(2, 2, 2, 8);
    ASSERT_NE(create(), nullptr);
    struct Case {
        int code;
        const char *name;
    };
    const Case cases[] = {
        {0, "Unassigned"},
        {196869, "Pad 1 Button 3"},
        {5, "Pad 0 Button 0"},
        {16777222, "Pad 0 Stick 0 Axis 1 (-)"},
        {256 + 65536 + 4, "Pad 1 Stick 1 Axis 0 (+)"},
    };
    for (const Case &t : cases) {
        c->bindings[INPUT_RIGHT] = t.code;
        EXPECT_STREQ(c->binding_name(c, INPUT_RIGHT), t.name);
    }
}

}  // namespace
