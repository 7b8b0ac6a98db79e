// Tests that need a display: Allegro with its X11 driver, run under Xvfb.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
