// Tunes: started by order, not restarted when already playing, forgotten when stopped,
// and silence without a module. The null sound driver lets streams exist headless.
#include <gtest/gtest.h>

#include <aldumb.h>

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
        music_stop();
        unload_duh(music_module);
        music_module = saved;
        remove_sound();
    }

    // Renders a little of the playing tune, as the stream would, and says where it is.
    long advance_playing_tune()
    {
        DUH_SIGRENDERER *renderer = al_duh_get_sigrenderer(music_player);
        static short buffer[2 * 4096];
        duh_render(renderer, 16, 0, 1.0f, 65536.0f / 44100, 4096, buffer);
        return duh_sigrenderer_get_position(renderer);
    }
    long position() { return duh_sigrenderer_get_position(al_duh_get_sigrenderer(music_player)); }
};

} // namespace

TEST_F(MusicTest, SameTuneKeepsPlayingAndStopForgetsIt)
{
    EXPECT_EQ(current_tune, -1);
    music_play(TUNE_MENU);
    ASSERT_EQ(current_tune, TUNE_MENU);
    ASSERT_NE(music_player, nullptr);
    const long played = advance_playing_tune();
    EXPECT_GT(played, 0);

    AL_DUH_PLAYER *player = music_player;
    music_play(TUNE_MENU);
    EXPECT_EQ(music_player, player);
    EXPECT_EQ(position(), played) << "the playing tune was restarted";

    music_stop();
    EXPECT_EQ(current_tune, -1);
    EXPECT_EQ(music_player, nullptr);
    music_stop();  // stopping nothing is harmless

    music_play(TUNE_MENU);
    EXPECT_EQ(current_tune, TUNE_MENU);
    EXPECT_EQ(position(), 0) << "a tune started anew begins at its order";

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
