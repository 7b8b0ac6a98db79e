// Program entry: start up, run the states until one ends the program, shut down.
#include <allegro.h>

#include "shell/startup.h"
#include "shell/main_loop.h"

int main()
{
    if (startup() != 0)
        return 1;
    main_loop();
    shutdown();
    return 0;
}
END_OF_MAIN()
