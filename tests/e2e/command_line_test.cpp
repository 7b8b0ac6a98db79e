// The real program's command line without a display: what --help, --version and a word it
// does not know print, on which stream, and the exit status.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

using namespace e2e;

TEST(CommandLine, HelpVersionAndUnknownArgumentsSayWhatTheyShouldAndEnd)
{
    struct case_ {
        std::string args;
        int status;
        std::string out, err;  // text each stream starts with; empty: the stream stays empty
    };
    const case_ cases[] = {
        {"--help", 0, "usage: kestrawn ", ""},
        {"-h", 0, "usage: kestrawn ", ""},
        {"--version", 0, "kestrawn " KESTRAWN_VERSION "\n", ""},
        {"--seed 3 --version", 0, "kestrawn " KESTRAWN_VERSION "\n", ""},
        {"--fullscreen", 2, "", "kestrawn: unknown option '--fullscreen'\nusage: kestrawn "},
        {"--seed 3 level2", 2, "", "kestrawn: unknown option 'level2'\nusage: kestrawn "},
    };
    char pattern[] = "/tmp/kestrawn-command-line-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = (dir / "out.txt").string();
        const std::string err = (dir / "err.txt").string();
        const int status = run("cd / && env -u DISPLAY '" KESTRAWN_BUILD_DIR "/kestrawn' " +
                               c.args + " >'" + out + "' 2>'" + err + "'");
        EXPECT_EQ(status, c.status);
        const std::string said_out = output_of("cat '" + out + "'");
        const std::string said_err = output_of("cat '" + err + "'");
        if (c.out.empty())
            EXPECT_EQ(said_out, "");
        else
            EXPECT_EQ(said_out.rfind(c.out, 0), 0u) << said_out;
        if (c.err.empty())
            EXPECT_EQ(said_err, "");
        else
            EXPECT_EQ(said_err.rfind(c.err, 0), 0u) << said_err;
    }
    fs::remove_all(dir);
}
