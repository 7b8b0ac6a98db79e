// Loading game.dat: a look at the file before the library's loader, a check of every object
// the game reads, and the data and fonts the game draws with.
#include "display/game_data.h"

#include "core/data_objects.h"
#include "core/paths.h"
#include "display/data_check.h"
#include "display/fonts.h"
#include "display/update_driver.h"

void use_game_data(DATAFILE *data)
{
    game_data = data;
    small_font = data ? static_cast<FONT *>(data[OBJ_SMALL_FONT].dat) : nullptr;
    large_font = data ? static_cast<FONT *>(data[OBJ_LARGE_FONT].dat) : nullptr;
}

bool game_data_is_complete(const DATAFILE *data)
{
    if (!data)
        return false;
    int count = 0;
    while (count < DATA_OBJECT_COUNT && data[count].type != DAT_END)
        count++;
    if (count < DATA_OBJECT_COUNT)
        return false;
    for (const data_object_info &object : data_objects) {
        int expected;
        switch (object.kind) {
        case OBJECT_PICTURE:
            expected = DAT_BITMAP;
            break;
        case OBJECT_FONT:
            expected = DAT_FONT;
            break;
        case OBJECT_SAMPLE:
            expected = DAT_SAMPLE;
            break;
        default:
            continue;  // never read
        }
        const DATAFILE &d = data[object.index];
        if (d.type != expected || !d.dat)
            return false;
    }
    return true;
}

int load_game_data()
{
    unload_game_data();
    // The library's loader crashes on a truncated or damaged file: look at it first.
    if (!data_file_is_sound(data_path))
        return ERROR_NO_DATA;
    // Pictures stay 8-bit whatever the screen's depth: the game draws them into its 8-bit
    // buffers, and the palette gives them their colours only when a frame is shown.
    const int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    game_data = load_datafile(data_path);
    set_color_conversion(conversion);
    if (!game_data)
        return ERROR_NO_DATA;
    // A short file or an object of the wrong kind would crash later: refuse it now.
    if (!game_data_is_complete(game_data)) {
        unload_game_data();
        return ERROR_NO_DATA;
    }
    use_game_data(game_data);
    return ERROR_NONE;
}

void unload_game_data()
{
    if (game_data)
        unload_datafile(game_data);
    use_game_data(nullptr);
}
