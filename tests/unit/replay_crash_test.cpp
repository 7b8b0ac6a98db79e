// A program killed in the middle of a save or of a resume leaves the replays sound: the list
// shows whole battles only, and the next start finishes or removes what was left half done.
// A read-only replays directory is left alone, root included.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_replace.h"
#include "core/paths.h"
#include "core/settings.h"
#include "replay/internal/paused_replay.h"
#include "replay/replay_dir.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t JAN_15_2027_0800_UTC = 1800000000;

replay battle(int64_t recorded_at, uint32_t seed, uint32_t ticks)
{
    replay r;
    r.header.build_id = "test";
    r.header.seed = seed;
    r.header.tick_count = ticks;
    r.header.recorded_at = recorded_at;
    r.inputs.assign(ticks, static_cast<uint8_t>(seed));
    r.checkpoints.assign(replay_block_count(ticks), seed);
    return r;
}

bool any_staged(const std::string &dir)
{
    for (const std::string &name : names_in(dir))
        if (name.find(".new-") != std::string::npos)
            return true;
    return false;
}

// The tick count of each listed battle by seed; a listed file that is not whole fails.
std::map<uint32_t, uint32_t> listed(const std::string &dir)
{
    std::map<uint32_t, uint32_t> ticks;
    for (const replay_entry &e : list_replays(dir)) {
        replay r;
        std::string message;
        EXPECT_EQ(read_replay_file((dir + "/" + e.name).c_str(), r, message), replay_status::ok)
            << e.name << " is listed and not whole: " << message;
        ticks[r.header.seed] = r.header.tick_count;
    }
    return ticks;
}

save_step kill_step;
int kill_at_call = 0;  // the save_step_hook call of kill_step that ends the child

void kill_here(save_step step)
{
    if (step == kill_step && --kill_at_call == 0)
        raise(SIGKILL);
}

// Runs `work` in a child that is killed at the `call`-th time it reaches `step`.
template <typename Work> void killed_at(save_step step, int call, Work work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        kill_step = step;
        kill_at_call = call;
        save_step_hook = kill_here;
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed there";
}

const char *step_name(save_step s)
{
    switch (s) {
    case save_step::staged_created:
        return "created";
    case save_step::staged_written:
        return "written";
    case save_step::staged_closed:
        return "closed";
    case save_step::placed:
        return "placed";
    }
    return "?";
}

}  // namespace

// Every moment of both files of a save (the battle's copy first, then last.kreplay), for a
// battle's first save and for a later one; the list stays whole, the start after it finishes
// what was whole and removes the rest.
TEST(CrashSafeSave, AKillAtEveryStepLeavesWholeBattlesOnly)
{
    const save_step steps[] = {save_step::staged_created, save_step::staged_written,
                               save_step::staged_closed, save_step::placed};
    for (const bool first_save : {true, false}) {
        for (const save_step step : steps) {
            for (int call = 1; call <= 2; call++) {
                SCOPED_TRACE(std::string(first_save ? "first save" : "later save") + ", " +
                             (call == 1 ? "its copy " : "last.kreplay ") + step_name(step));
                temp_dir home;
                const std::string dir = home.file("replays");
                std::string other_name, name;
                ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC - 60, 7, 150), other_name),
                          0);
                const int64_t at = JAN_15_2027_0800_UTC;
                if (!first_save) {
                    ASSERT_EQ(save_replay(dir, battle(at, 9, 3000), name), 0);
                }
                killed_at(step, call, [&] {
                    std::string n = name;
                    save_replay(dir, battle(at, 9, 6000), n);
                });
                // Before any start: nothing listed holds less than a whole battle.
                listed(dir);
                finish_staged_replays(dir);
                EXPECT_FALSE(any_staged(dir));
                // The copy's bytes were all written (a kill loses no written byte) unless the
                // kill came as its file was made.
                const bool copy_written = call == 2 || step != save_step::staged_created;
                const std::map<uint32_t, uint32_t> ticks = listed(dir);
                EXPECT_EQ(ticks.at(7), 150u);
                if (first_save && !copy_written)
                    EXPECT_EQ(ticks.count(9), 0u);
                else
                    EXPECT_EQ(ticks.at(9), copy_written ? 6000u : 3000u);
                EXPECT_EQ(ticks.size(), 1u + (first_save && !copy_written ? 0 : 1));
                // last.kreplay is a whole battle: the newest one finished, or the one before.
                replay last;
                std::string message;
                ASSERT_EQ(read_replay_file((dir + "/last.kreplay").c_str(), last, message),
                          replay_status::ok)
                    << message;
            }
        }
    }
}

// The fault an older game left (an empty copy beside its whole staged file) is mended; a
// staged file of a program still running, a half-written one, and names not ours are not
// taken for finished saves.
TEST(CrashSafeSave, TheStartFinishesWholeStagedFilesOnly)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    fs::create_directory(dir);
    std::string bytes;
    ASSERT_TRUE(write_replay_bytes(battle(JAN_15_2027_0800_UTC, 3, 500), bytes));
    const std::string copy = "2027-01-15_08-00-00.kreplay";
    home.write("replays/" + copy, "");
    home.write("replays/" + copy + ".new-999999999-0", bytes);
    home.write("replays/last.kreplay.new-999999998-0", bytes.substr(0, bytes.size() / 2));
    // Process 1 is always running: its save is under way.
    home.write("replays/2027-01-15_09-00-00.kreplay.new-1-0", bytes);
    home.write("replays/mine.kreplay.new-x", bytes);
    finish_staged_replays(dir);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{copy, "2027-01-15_09-00-00.kreplay.new-1-0",
                                                    "mine.kreplay.new-x"}));
    EXPECT_EQ(home.read("replays/" + copy), bytes);
}

TEST(CrashSafeSave, AKeptBattleClaimedByAProgramThatDiedIsOfferedAgain)
{
    temp_dir home;
    char saved_config[PATH_SIZE];
    std::memcpy(saved_config, config_path, PATH_SIZE);
    std::snprintf(config_path, PATH_SIZE, "%s", home.file("allegro.cfg").c_str());
    const std::string dir = home.file("replays");
    replay kept = battle(JAN_15_2027_0800_UTC + 7777, 11, 400);
    kept.header.logic_framerate = static_cast<uint32_t>(settings.logic_framerate);
    std::string bytes;
    ASSERT_TRUE(write_replay_bytes(kept, bytes));
    ASSERT_EQ(keep_paused_replay(bytes), 0);

    // Claimed, then killed during the rebuild that follows the claim.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::string claimed;
        if (claim_paused_replay(claimed) == 0)
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(names_in(dir),
              std::set<std::string>{".paused-" + std::to_string(child) + ".kreplay"});
    // A claim of a program still running is its resume under way.
    home.write("replays/.paused-1.kreplay", bytes);

    undo_stale_paused_claims();
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"paused.kreplay", ".paused-1.kreplay"}));
    EXPECT_EQ(home.read("replays/paused.kreplay"), bytes);
    EXPECT_TRUE(paused_replay_waiting());

    // Another program kept a battle of its own since: the dead claim goes, the later one stays.
    fs::remove(dir + "/.paused-1.kreplay");
    fs::rename(dir + "/paused.kreplay", dir + "/.paused-999999999.kreplay");
    home.write("replays/paused.kreplay", "later");
    undo_stale_paused_claims();
    EXPECT_EQ(names_in(dir), std::set<std::string>{"paused.kreplay"});
    EXPECT_EQ(home.read("replays/paused.kreplay"), "later");
    std::memcpy(config_path, saved_config, PATH_SIZE);
}

// Root writes into a directory of mode 0555 unless the game looks at the bits itself.
TEST(CrashSafeSave, AReadOnlyReplaysDirectoryIsLeftAlone)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    std::string name;
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 5, 200), name), 0);
    home.write("replays/last.kreplay.new-999999999-0", "half");
    const std::set<std::string> before = names_in(dir);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);

    std::string again = name, fresh, kept;
    EXPECT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 5, 400), again), EACCES);
    EXPECT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC + 3600, 6, 100), fresh), EACCES);
    EXPECT_EQ(mark_replay_keep(dir, name, kept), EACCES);
    finish_staged_replays(dir);
    EXPECT_EQ(prune_replays(dir), 0);
    EXPECT_EQ(names_in(dir), before);
    EXPECT_EQ(listed(dir).at(5), 200u);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(note_read_only_replays(dir));
    EXPECT_TRUE(note_read_only_replays(dir));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("is read-only"), std::string::npos) << said;
    chmod(dir.c_str(), 0755);
    EXPECT_FALSE(note_read_only_replays(dir));
}
