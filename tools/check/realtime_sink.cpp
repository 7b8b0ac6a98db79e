// realtime_sink OUT BYTES_PER_SECOND: copies standard input to OUT no faster than the
// given rate. A file-backed ALSA device writes through it ("|realtime_sink ...") so
// that the game's mixer is drained at the speed a sound card would drain it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 3 || std::atol(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s OUT BYTES_PER_SECOND\n", argv[0]);
        return 2;
    }
    FILE *out = std::fopen(argv[1], "wb");
    if (!out)
        return 1;
    const double rate = std::atof(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    char block[4096];
    double written = 0;
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) {
        std::fwrite(block, 1, got, out);
        std::fflush(out);
        written += got;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(written / rate));
    }
    std::fclose(out);
    return 0;
}
