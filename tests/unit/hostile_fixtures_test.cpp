// The fixtures of the checkers' tests show the faults they stand for: unchecked, the
// libraries crash, hang, exit or write files on them; through the game's checks, nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fuzz/run_case.h"
#include "hostile_fixtures.h"

namespace {

std::string built(const char *name)
{
    std::ifstream in(std::string(KESTRAWN_BUILD_DIR "/") + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr int HANG_SECONDS = 3;

void expect_faults_shown(fuzz::kind kind, const std::vector<hostile::fixture> &fixtures)
{
    int shown = 0;
    for (const hostile::fixture &f : fixtures) {
        SCOPED_TRACE(f.name);
#if !defined(__SANITIZE_ADDRESS__)
        // Under the address sanitizer the libraries' faults show its own way, or not at all: its
        // allocator may grant the 2 GiB a damaged sample asks for. The plain build shows them.
        if (!f.unchecked.empty()) {
            const fuzz::outcome unchecked =
                fuzz::run_case(kind, f.bytes, false, nullptr, HANG_SECONDS);
            EXPECT_EQ(fuzz::name_of(unchecked), f.unchecked);
            shown++;
        }
#else
        shown += !f.unchecked.empty();
#endif
        EXPECT_EQ(fuzz::run_case(kind, f.bytes, true, nullptr, HANG_SECONDS),
                  fuzz::outcome::refused);
    }
    EXPECT_GE(shown, 4);
}

}  // namespace

TEST(HostileFixtures, ModulesShowTheLibrarysFaultsOnlyUnchecked)
{
    expect_faults_shown(fuzz::kind::module, hostile::module_fixtures(built("music.it")));
}

TEST(HostileFixtures, DataFilesShowTheLoadersFaultsOnlyUnchecked)
{
    expect_faults_shown(fuzz::kind::data, hostile::data_fixtures(built("game.dat")));
}

TEST(HostileFixtures, TheBuiltFilesLoadThroughTheChecks)
{
    EXPECT_EQ(fuzz::run_case(fuzz::kind::module, built("music.it"), true), fuzz::outcome::loaded);
    EXPECT_EQ(fuzz::run_case(fuzz::kind::data, built("game.dat"), true), fuzz::outcome::loaded);
}
