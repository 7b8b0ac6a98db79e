// Shared controller parts: which controller the setting selects, and destroy saving
// both kinds' sections into one settings file.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "core/settings.h"
#include "input/controller.h"
#include "input/gamepad_controller.h"
#include "input/keyboard_controller.h"

namespace {

// Checks controller selection and the saving of bindings against global state, which each test
// borrows and puts back. The selection test points the controllers table at local objects. The
// fixture's tests create real controllers on a temporary settings file, destroy them, which is
// what triggers the save, and then read the file back.
TEST(SelectedController, FollowsTheSettingAndFallsBackToTheKeyboard)
{
    controller keyboard{}, gamepad{};
    controller *saved[CONTROLLER_COUNT] = {controllers[0], controllers[1]};
    const int saved_id = settings.controller_id;
    controllers[0] = &keyboard;
    controllers[1] = &gamepad;
    const struct {
        int id;
        controller *expected;
    } cases[] = {
        {0, &keyboard}, {1, &gamepad}, {2, &keyboard}, {-1, &keyboard}, {1000000, &keyboard}};
    for (const auto &t : cases) {
        settings.controller_id = t.id;
        EXPECT_EQ(selected_controller(), t.expected) << "controller_id " << t.id;
    }
    // Must be reached even when a check fails, hence EXPECT and not ASSERT above: the table would
    // otherwise keep pointers to locals that are gone.
    settings.controller_id = saved_id;
    controllers[0] = saved[0];
    controllers[1] = saved[1];
}

class ControllerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process's own file: two test runs may share the temporary directory.
        path = testing::TempDir() + "controller_test." + std::to_string(getpid()) + ".cfg";
        // A file left by an earlier test would supply bindings and hide a missing save.
        std::remove(path.c_str());
        // With a count of zero joysticks, the result does not depend on the hardware attached.
        saved_count = num_joysticks;
        num_joysticks = 0;
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        num_joysticks = saved_count;
    }

    // Reads one key from the file without disturbing Allegro's current configuration. -12345 means
    // the key is absent, which keeps it apart from a stored 0.
    int read(const char *section, int i)
    {
        push_config_state();
        set_config_file(path.c_str());
        const int v = get_config_int(section, ("button" + std::to_string(i)).c_str(), -12345);
        pop_config_state();
        return v;
    }

    std::string path;
    int saved_count = 0;
};

TEST_F(ControllerFile, FirstStartWritesBothSectionsWithAllEightKeys)
{
    controller *keyboard = create_keyboard_controller(path.c_str());
    controller *gamepad = create_gamepad_controller(path.c_str());
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(gamepad, nullptr);
    destroy_controller(keyboard, path.c_str());
    // The second save goes to the same file and must keep the KEYBOARD section written just
    // before.
    destroy_controller(gamepad, path.c_str());

    const int keyboard_defaults[INPUT_COUNT] = {20992, 21248, 21504, 21760,
                                                18432, 18688, 30208, 19200};
    for (int i = 0; i < INPUT_COUNT; i++) {
        EXPECT_EQ(read("KEYBOARD", i), keyboard_defaults[i]) << "button" << i;
        EXPECT_EQ(read("GAMEPAD", i), 0) << "button" << i;
    }
    EXPECT_EQ(read("KEYBOARD", 8), -12345);  // only button0..button7
}

TEST_F(ControllerFile, DestroyIgnoresNullAndSavesOnlyWithASaveOperation)
{
    destroy_controller(nullptr, path.c_str());

    controller *keyboard = create_keyboard_controller(path.c_str());
    ASSERT_NE(keyboard, nullptr);
    // Without this operation destroy must write nothing; the absent key below also shows that
    // creating a controller does not save.
    keyboard->save_bindings = nullptr;
    destroy_controller(keyboard, path.c_str());
    EXPECT_EQ(read("KEYBOARD", 0), -12345);
}

}  // namespace
