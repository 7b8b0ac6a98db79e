// Sound effects: samples of game.dat with random pitch, volume scaling and placement.
#include "audio/sound.h"

#include <cstdlib>

#include "core/data_objects.h"
#include "core/settings.h"

namespace {

// Turns a request for a game.dat sample into volume, pan and frequency and hands it to the
// sample_player pointer. Placed sounds first get their volume and pan from the listener's offset,
// then take the same path as plain ones.
constexpr int HEARING_LIMIT2 = 102400;  // 320 px: beyond it nothing is started

void library_sample_player(SAMPLE *sample, int volume, int pan, int frequency, int loop)
{
    play_sample(sample, volume, pan, frequency, loop);
}

int clamp_byte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

sample_player_fn sample_player = library_sample_player;

void play_sound(int object, int volume, int pan, int frequency, int loop)
{
    if (frequency < 0) {
        const int spread = -frequency;
        // A frequency of -50 gives -25 + 0..49 + 1000, so 975 to 1024.
        frequency = frequency / 2 + std::rand() % spread + 1000;
    }
    if (!game_data || object < 0 || object >= DATA_OBJECT_COUNT)
        return;
    SAMPLE *sample = static_cast<SAMPLE *>(game_data[object].dat);
    if (sample && sample_player)
        sample_player(sample, volume * volume_level(settings.sound_volume) / 10, pan, frequency,
                      loop);
}

void play_sound_at(int object, int frequency, int source_x, int source_y, int listener_x,
                   int listener_y)
{
    const int dx = listener_x - source_x;
    const int dy = listener_y - source_y;
    // 64-bit so far-off view points cannot overflow the square.
    const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
    if (d2 > HEARING_LIMIT2)
        return;
    // The volume is already 0 from 256 px on, short of the cutoff. A source 100 px to the right
    // gets volume 217 and pan 227.
    const int volume = clamp_byte(256 - static_cast<int>(d2 / 256));
    const int pan = clamp_byte(127 - dx);
    play_sound(object, volume, pan, frequency, 0);
}
