// mix_capture GAME.DAT: plays the battle sounds through the library's own mixer as the
// game does at default settings (digital volume 5 * 25, ambience looped at 255, effects
// at the player's play volume 127, centred), for a capture of the sound card's output:
//   0-3 s the ambience alone; then each effect in turn, one a second, in the order
//   42 43 45 46 47 48 49 50 51 52 53 54 55 56; then every effect at once over the ambience.
// Needs a display (the library's start-up) and a sound device; see capture_mix.sh.
#include <allegro.h>

#include <cstdio>

namespace {

constexpr int AMBIENCE = 41;
constexpr int EFFECTS[] = {42, 43, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};
constexpr int DIGITAL_VOLUME = 5 * 25;
constexpr int PLAY_VOLUME = 255 * 5 / 10;
constexpr int CENTRE = 128;

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || allegro_init() != 0)
        return 2;
    install_timer();
    // The game's own search for the most voices the driver gives.
    int voices = 256;
    for (; voices > 4; voices /= 2) {
        reserve_voices(voices, 0);
        if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0)
            break;
    }
    DATAFILE *data = load_datafile(argv[1]);
    if (voices <= 4 || !data) {
        std::fprintf(stderr, "no sound device or no %s\n", argv[1]);
        return 1;
    }
    set_volume(DIGITAL_VOLUME, -1);
    auto sample = [&](int i) { return static_cast<SAMPLE *>(data[i].dat); };

    play_sample(sample(AMBIENCE), 255, CENTRE, 1000, 1);
    rest(3000);
    for (int e : EFFECTS) {
        play_sample(sample(e), PLAY_VOLUME, CENTRE, 1000, 0);
        rest(1000);
    }
    for (int e : EFFECTS)
        play_sample(sample(e), PLAY_VOLUME, CENTRE, 1000, 0);
    rest(2000);
    stop_sample(sample(AMBIENCE));
    unload_datafile(data);
    std::printf("%d voices\n", voices);
    return 0;
}
