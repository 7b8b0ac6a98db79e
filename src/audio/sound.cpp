// Sound effects: samples of game.dat with random pitch and volume scaling.
#include "audio/sound.h"

#include <cstdlib>

#include "core/data_objects.h"
#include "core/settings.h"

namespace {

// play_sample returns a voice number, which this wrapper drops so that it fits sample_player_fn.
void library_sample_player(SAMPLE *sample, int volume, int pan, int frequency, int loop)
{
    play_sample(sample, volume, pan, frequency, loop);
}

}  // namespace

sample_player_fn sample_player = library_sample_player;

void play_sound(int object, int volume, int pan, int frequency, int loop)
{
    if (frequency < 0) {
        const int spread = -frequency;
        // A request of -50 gives -25 + 0..49 + 1000, so 975 to 1024.
        frequency = frequency / 2 + std::rand() % spread + 1000;
    }
    if (!game_data || object < 0 || object >= DATA_OBJECT_COUNT)
        return;
    SAMPLE *sample = static_cast<SAMPLE *>(game_data[object].dat);
    // Multiplied before the division so the integer result keeps its precision: 200 at level 5 is
    // 1000 / 10 = 100.
    if (sample && sample_player)
        sample_player(sample, volume * volume_level(settings.sound_volume) / 10, pan, frequency,
                      loop);
}
