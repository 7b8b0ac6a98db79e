// Program entry: start up, run the states until one ends the program, shut down.
#include <allegro.h>

#include <cstdio>

#include <unistd.h>

#include "audio/music.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

int main()
{
    if (startup() != 0)
        return 1;
    main_loop();
    shutdown();
    if (!music_release()) {
        // A music thread is stuck inside the module library, which cannot be interrupted:
        // the settings are saved, so end without the exit routines that would free what
        // it still reads.
        allegro_exit();
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
}
END_OF_MAIN()
