// Tunes: started by order, not restarted when already playing, forgotten when stopped,
// and silence without a module. The null sound driver lets streams exist headless.
#include <gtest/gtest.h>

#include <aldumb.h>

#include <chrono>
#include <thread>

#include "audio/music.h"

namespace {

struct MusicTest : ::testing::Test {
    DUH *saved = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(install_sound(DIGI_NONE, MIDI_NONE, nullptr), 0);
        saved = music_module;
        dumb_register_stdfiles();
        music_module = dumb_load_it(KESTRAWN_BUILD_DIR "/music.it");
        ASSERT_NE(music_module, nullptr);
    }
    void TearDown() override
    {
        ASSERT_TRUE(music_release()) << "a render thread still reads the module";
        unload_duh(music_module);
        music_module = saved;
        remove_sound();
    }

    // Lets the render thread play a little of the tune and says where it is.
    long advance_playing_tune()
    {
        for (int waited = 0; music_position() <= 0 && waited < 2000; waited++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return music_position();
    }
    long position() { return music_position(); }
};

}  // namespace

TEST_F(MusicTest, SameTuneKeepsPlayingAndStopForgetsIt)
{
    EXPECT_EQ(current_tune, -1);
    music_play(TUNE_MENU);
    ASSERT_EQ(current_tune, TUNE_MENU);
    ASSERT_NE(music_player, nullptr);
    const long played = advance_playing_tune();
    EXPECT_GT(played, 0);

    music_stream *player = music_player;
    music_play(TUNE_MENU);
    EXPECT_EQ(music_player, player);
    EXPECT_GE(position(), played) << "the playing tune was restarted";

    music_stop();
    EXPECT_EQ(current_tune, -1);
    EXPECT_EQ(music_player, nullptr);
    music_stop();  // stopping nothing is harmless

    music_play(TUNE_MENU);
    EXPECT_EQ(current_tune, TUNE_MENU);
    EXPECT_GT(advance_playing_tune(), 0) << "a tune started anew plays";

    music_play(TUNE_BATTLE);
    EXPECT_EQ(current_tune, TUNE_BATTLE);
    music_poll();
}

TEST_F(MusicTest, WithoutAModuleTheGameIsSilent)
{
    music_play(TUNE_MENU);
    DUH *module = music_module;
    music_module = nullptr;
    music_play(TUNE_BATTLE);  // stops the menu tune, starts nothing
    EXPECT_EQ(current_tune, -1);
    EXPECT_EQ(music_player, nullptr);
    music_poll();
    music_module = module;
}

TEST(MusicLoad, MissingFileLeavesNoModule)
{
    DUH *saved = music_module;
    music_load("/nonexistent/music.it");
    EXPECT_EQ(music_module, nullptr);
    music_module = saved;
}
