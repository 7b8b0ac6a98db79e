// The build id from the compiler's and the libraries' version macros; the data hash.
#include "replay/internal/replay_identity.h"

#include <allegro.h>
#include <dumb.h>

#include "core/regular_file.h"
#include "replay/replay.h"

namespace {

// The # operator quotes its argument unexpanded, so the outer macro expands it first:
// KESTRAWN_STRINGIFY(__GNUC__) gives the version number, KESTRAWN_TEXT(__GNUC__) would give the
// name itself.
#define KESTRAWN_TEXT(x) #x
#define KESTRAWN_STRINGIFY(x) KESTRAWN_TEXT(x)

#if defined(__clang__)
// Tested before __GNUC__, which clang defines as well.
constexpr const char *COMPILER = "clang " __clang_version__;
#elif defined(__GNUC__)
constexpr const char *COMPILER = "gcc " KESTRAWN_STRINGIFY(__GNUC__) "." KESTRAWN_STRINGIFY(
    __GNUC_MINOR__) "." KESTRAWN_STRINGIFY(__GNUC_PATCHLEVEL__);
#else
constexpr const char *COMPILER = "unknown-compiler";
#endif

#if defined(__x86_64__)
constexpr const char *ARCHITECTURE = "x86_64";
#elif defined(__aarch64__)
constexpr const char *ARCHITECTURE = "aarch64";
#elif defined(__i386__)
constexpr const char *ARCHITECTURE = "i386";
#elif defined(__arm__)
constexpr const char *ARCHITECTURE = "arm";
#else
constexpr const char *ARCHITECTURE = "unknown-architecture";
#endif

constexpr uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

}  // namespace

std::string replay_build_id()
{
    // The first operand must be a std::string for + to work; the version literals after it merge
    // into one at compile time.
    std::string id = std::string(COMPILER) + " " + ARCHITECTURE +
                     " allegro " ALLEGRO_VERSION_STR " dumb " DUMB_VERSION_STR;
    // A compiler's version text may say more than a header holds, or hold odd characters.
    for (char &c : id)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    if (id.size() > REPLAY_BUILD_ID_SIZE)
        id.resize(REPLAY_BUILD_ID_SIZE);
    return id;
}

// 64-bit FNV-1a: each byte is mixed in before the multiplication, which wraps modulo 2^64. The
// bytes are taken as unsigned, so those above 0x7F are not sign-extended. Empty input gives
// FNV_OFFSET.
uint64_t data_hash(const std::string &bytes)
{
    uint64_t hash = FNV_OFFSET;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * FNV_PRIME;
    return hash;
}

bool hash_data_file(const char *path, uint64_t &hash)
{
    std::string bytes;
    // On failure the caller's hash is left as it was.
    if (read_regular_file(path, MAX_HASHED_FILE_BYTES, bytes) != file_state::readable)
        return false;
    hash = data_hash(bytes);
    return true;
}
