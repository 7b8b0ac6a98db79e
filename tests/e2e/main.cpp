// End-to-end test entry: Allegro without a display, to read screenshots back.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
