// Where the game's files are: in place beside the program, or installed with XDG directories.
#include "core/paths.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/regular_file.h"

#ifndef KESTRAWN_DATA_FROM_PROGRAM
// Relative to the program's own directory: a program in /usr/bin/ looks in
// /usr/bin/../share/games/kestrawn/. A build may define another value.
#define KESTRAWN_DATA_FROM_PROGRAM "../share/games/kestrawn"
#endif

char config_path[PATH_SIZE];
char data_path[PATH_SIZE];
char music_path[PATH_SIZE];
char replays_path[PATH_SIZE];

namespace {

constexpr const char *GAME_DIR_NAME = "kestrawn";
// The largest file the take-over compares: more than any module the game would play.
constexpr long long MAX_COMPARED_BYTES = 64ll << 20;

// lstat looks at the name itself, so a dangling link counts as existing.
bool place_exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool is_absolute_path(const char *path)
{
    return path && path[0] == '/';
}

// A relative or empty home is passed over, first for the password database's and then for "/", so
// the result is absolute and never depends on the current directory.
std::string player_home(const char *home)
{
    if (is_absolute_path(home))
        return home;
    const passwd *entry = getpwuid(getuid());
    if (entry && is_absolute_path(entry->pw_dir))
        return entry->pw_dir;
    return "/";
}

// The checksum of POSIX cksum, as `cksum < FILE` printed it: "CRC SIZE".
std::string posix_cksum(const std::string &bytes)
{
    // The register starts at 0 and takes each byte from its highest bit down.
    uint32_t crc = 0;
    auto add = [&crc](uint8_t byte) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int k = 0; k < 8; k++)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    };
    for (unsigned char c : bytes)
        add(c);
    // The length follows the data, low byte first and without leading zero bytes: 300 bytes add
    // 0x2C, then 0x01. Empty input adds nothing, which gives "4294967295 0".
    for (size_t n = bytes.size(); n; n >>= 8)
        add(static_cast<uint8_t>(n & 0xFF));
    return std::to_string(~crc) + " " + std::to_string(bytes.size());
}

// An empty result stands for a missing, unreadable, oversized or empty file alike, so callers must
// not take two empty texts for a match.
std::string compared_text(const std::string &path)
{
    std::string text;
    if (read_regular_file(path.c_str(), MAX_COMPARED_BYTES, text) != file_state::readable)
        return {};
    return text;
}

void copy_path(char *out, const std::string &text)
{
    std::snprintf(out, PATH_SIZE, "%s", text.c_str());
}

}  // namespace

std::string program_directory()
{
    char executable[PATH_SIZE];
    // readlink writes no terminator, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (n <= 0)
        return {};
    const std::string path(executable, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

file_places find_file_places(const std::string &program_dir, const char *data_from_program,
                             const char *home, const char *xdg_config_home,
                             const char *xdg_data_home)
{
    file_places p;
    const std::string beside = program_dir + "game.dat";
    const std::string installed = program_dir + data_from_program + "/";
    // A game.dat beside the program wins over an installed one. With neither present the places
    // are still those of a run in place, and the directory fields stay empty.
    if (place_exists(beside) || !place_exists(installed + "game.dat")) {
        p.config = program_dir + "allegro.cfg";
        p.data = beside;
        p.music = "music.it";
        return p;
    }
    p.installed = true;
    // With HOME=/home/player and no XDG variables, the settings are
    // /home/player/.config/kestrawn/allegro.cfg and the replays
    // /home/player/.local/share/kestrawn/replays.
    const std::string config_home =
        is_absolute_path(xdg_config_home) ? xdg_config_home : player_home(home) + "/.config";
    const std::string data_home =
        is_absolute_path(xdg_data_home) ? xdg_data_home : player_home(home) + "/.local/share";
    p.config_dir = config_home + "/" + GAME_DIR_NAME;
    p.player_dir = data_home + "/" + GAME_DIR_NAME;
    p.data_dir = installed;
    p.config = p.config_dir + "/allegro.cfg";
    p.data = installed + "game.dat";
    p.music = place_exists(p.player_dir + "/music.it") ? p.player_dir + "/music.it"
                                                       : installed + "music.it";
    p.replays = p.player_dir + "/replays";
    return p;
}

file_places find_file_places()
{
    return find_file_places(program_directory(), KESTRAWN_DATA_FROM_PROGRAM, std::getenv("HOME"),
                            std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_DATA_HOME"));
}

void use_file_places(const file_places &places)
{
    copy_path(config_path, places.config);
    copy_path(data_path, places.data);
    copy_path(music_path, places.music);
    copy_path(replays_path, places.replays);
}

int make_directories(const std::string &dir)
{
    // The search starts at 1 to pass over the root's slash: "/a/b" creates "/a", then, with no
    // slash left, "/a/b" itself.
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST was let through above even where a plain file has the name, so the whole path must
    // prove to be a directory here.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void take_over_earlier_install(const file_places &places, FILE *err)
{
    if (!places.installed)
        return;
    const std::string old = places.player_dir + "/";
    // Only a regular file is the mark; lstat keeps a link of that name from counting.
    struct stat st;
    if (lstat((old + "kestrawn").c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::fprintf(err, "kestrawn: taking over %s from an earlier install\n",
                 places.player_dir.c_str());
    if (place_exists(old + "allegro.cfg")) {
        int error = make_directories(places.config_dir);
        // rename would silently replace settings already at the new place, so their presence
        // counts as an error and both files stay.
        if (!error && place_exists(places.config))
            error = EEXIST;
        if (!error && std::rename((old + "allegro.cfg").c_str(), places.config.c_str()) != 0)
            error = errno;
        if (error)
            std::fprintf(err, "kestrawn: %sallegro.cfg stays where it is: %s\n", old.c_str(),
                         std::strerror(error));
        else
            std::fprintf(err, "kestrawn: settings moved to %s\n", places.config.c_str());
    }
    // The music is the player's unless it is the installed one or the copy the launcher noted.
    const std::string music = compared_text(old + "music.it");
    // The note is read before the loop below deletes it. Only its first line is compared with the
    // checksum, and music that could not be read is kept.
    const std::string note = compared_text(old + ".music.it.installed");
    if (!music.empty() &&
        (music == compared_text(places.data_dir + "music.it") ||
         (!note.empty() && note.substr(0, note.find('\n')) == posix_cksum(music))))
        unlink((old + "music.it").c_str());
    // The copied program goes last: it is the mark tested at the start, so a run cut short before
    // then is taken up again at the next.
    for (const char *name :
         {"game.dat", "attract.kreplay", ".kestrawn.installed", ".game.dat.installed",
          ".music.it.installed", ".attract.kreplay.installed", "kestrawn"})
        unlink((old + name).c_str());
}
