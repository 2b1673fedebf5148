// [Records] A process killed at random moments while it changes coins and level never leaves an
// unreadable record, and what it had saved before the kill is read back by the next start.
//
// The writer is this test program again (a disabled test that runs only when started as the
// writer), so it starts as a clean process; it reports each state once its saves are on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/foundation/StorageTool.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

// Kills a writing process again and again and checks the records it leaves behind. The parent
// starts its own program with a filter that selects the writer test, and passes the folder and a
// pipe through environment variables. The writer sends its coins and level down the pipe after
// each saved step; the parent reads some of these lines, kills it and loads the files itself. What
// it finds on disk is the state the next round's writer must start from.
extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDirVariable = "SPOTDIFF_RECORD_WRITER_DIR";
constexpr const char* kFdVariable = "SPOTDIFF_RECORD_WRITER_FD";
// Must match the suite and test name of the writer below, DISABLED_ included; otherwise the filter
// selects nothing and the parent never receives a line.
constexpr const char* kWriterTest = "RecordKillWriter.DISABLED_ChangesCoinsAndLevelUntilKilled";

struct Progress {
  int gold = 0, level = 0;
};

// Sends one line such as "10 1" in a single write. A pipe takes so short a write whole or not at
// all, so a kill cannot leave half a line for the parent to misread.
bool Report(int fd, const UserInfoManager& users) {
  const std::string line = std::to_string(users.Gold()) + " " + std::to_string(users.Level()) + "\n";
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Each step grants 5, spends 2 and raises the level, saving after each: from the first start
// (10, level 1) every saved state has gold 10 + 3 (level - 1) plus 0, 5 or 3.
bool IsStateOfTheRun(const Progress& p) {
  // At level 3 a step begins with 10 + 3 * 2 = 16, goes to 21 with the grant and 19 with the
  // spend; the rise to level 4 makes 19 the new base, so the extra runs 0, 5, 3 and back to 0.
  const int extra = p.gold - 10 - 3 * (p.level - 1);
  return p.level >= 1 && (extra == 0 || extra == 5 || extra == 3);
}

TEST(RecordKillWriter, DISABLED_ChangesCoinsAndLevelUntilKilled) {
  const char* folder = std::getenv(kDirVariable);
  const char* fdText = std::getenv(kFdVariable);
  // Keeps a manual run of the disabled tests from looping here without a parent to read the pipe.
  if (!folder || !fdText) GTEST_SKIP() << "runs only as the writer of the kill test";
  const int fd = std::atoi(fdText);
  // The shared instances are cleared and the folder is set before anything loads a record, so the
  // writer works on the parent's files.
  engine::ResetRegistry::ResetAll();
  engine::Engine engine;
  engine::Paths::SetPersistentDataPath(folder);
  engine::Preferences::Instance().Reset(folder);
  StorageTool::Init();
  Analytics::InitAnalytics();
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  // The first report promises records on disk, so the saves have to finish before it is sent.
  engine.DrainWorkers();
  if (!Report(fd, users)) return;
  // Bounded, so a writer whose parent is gone stops by itself.
  for (int step = 0; step < 20000; ++step) {
    users.AddItem(UserItemType::Gold, 5, "chest");
    users.CostItem(UserItemType::Gold, 2, "hint");
    users.IncreaseUserLevel();
    // Without this wait a line could announce a state that is still in memory, and the parent
    // would take its loss for a fault in the saving.
    engine.DrainWorkers();
    if (!Report(fd, users)) return;
  }
}

class RecordKillTest : public testing::FoundationTest {
 protected:
  struct Writer {
    // -1 and null stay in place when the start fails, and the test asserts on both before reading.
    pid_t pid = -1;
    FILE* lines = nullptr;
  };

  Writer StartWriter() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDirVariable) + "=" + dir.Path().string());
    // The child inherits the pipe under the same number, since pipe() does not mark its ends to be
    // closed on exec.
    env.push_back(std::string(kFdVariable) + "=" + std::to_string(pipeFds[1]));
    std::vector<char*> envp;
    // The pointers are collected only when env is complete, because adding a string could move the
    // earlier ones.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + kWriterTest;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // If the child kept the read end, its own copy would hold the pipe open and it would not
    // notice that the parent is gone.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Descriptors 1 and 2 go to /dev/null, so the child's test output does not mix with the
    // parent's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Writer writer;
    const int started = posix_spawn(&writer.pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, the writer holds the only write end, and its death shows up
    // as end of file in ReadLine.
    close(pipeFds[1]);
    if (started != 0) {
      close(pipeFds[0]);
      return {};
    }
    // The stream takes over the descriptor, which Kill closes through fclose.
    writer.lines = fdopen(pipeFds[0], "r");
    return writer;
  }

  static std::optional<Progress> ReadLine(FILE* lines) {
    Progress p;
    if (std::fscanf(lines, "%d %d", &p.gold, &p.level) != 2) return std::nullopt;
    return p;
  }

  static void Kill(Writer& writer) {
    // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up. Waiting for it
    // ensures that it no longer writes when the files are read, and that no zombie remains.
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    std::fclose(writer.lines);
  }

  // A record that could not be read is renamed with this mark, so one such file means that a
  // writer or the parent found a damaged record.
  std::vector<fs::path> SetAsideCopies() const {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) copies.push_back(entry.path());
    return copies;
  }
};

TEST_F(RecordKillTest, AKillAtAnyMomentLeavesReadableRecordsWithTheSavedProgress) {
  const unsigned seed = std::random_device{}();
  // Printed with a failure, so the same draws can be repeated, although the moment of the kill
  // still depends on timing.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> linesBeforeKill(0, 25);
  std::uniform_int_distribution<int> spinBeforeKill(0, 200000);

  Progress saved{10, 1};  // a first start
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writer = StartWriter();
    ASSERT_GT(writer.pid, 0);
    ASSERT_NE(writer.lines, nullptr);

    // The writer reports once before its first step, so this line is the state it loaded from
    // disk.
    std::optional<Progress> start = ReadLine(writer.lines);
    ASSERT_TRUE(start) << "the writer did not start";
    EXPECT_EQ(start->gold, saved.gold) << "a restart reads what the last run left";
    EXPECT_EQ(start->level, saved.level);
    Progress reported = *start;
    for (int n = linesBeforeKill(random); n > 0; --n) {
      std::optional<Progress> next = ReadLine(writer.lines);
      if (!next) break;
      reported = *next;
    }
    // A random moment inside the next step's saves.
    for (volatile int spin = spinBeforeKill(random); spin > 0; spin = spin - 1) {
    }
    Kill(writer);

    // Fresh records are loaded with StorageTool and not through the manager, which would replace
    // an unreadable one by a new player and hide the damage.
    UserData user;
    LocalUserInfo local;
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(user)) << "the player record is unreadable after the kill";
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(local)) << "the device record is unreadable after the kill";
    ASSERT_TRUE(SetAsideCopies().empty()) << "a record had to be set aside";
    const Progress onDisk{user.Gold(), user.Level()};
    EXPECT_TRUE(IsStateOfTheRun(onDisk)) << onDisk.gold << " coins at level " << onDisk.level;
    // The disk may be ahead of the last line read, because the writer goes on while lines wait in
    // the pipe, but it must never be behind.
    EXPECT_GE(onDisk.level, reported.level) << "progress reported as saved was lost";
    // Within one level the coins may be 5 or 3 above the reported amount, for a step cut off after
    // its grant or its spend, but not below it.
    if (onDisk.level == reported.level) EXPECT_GE(onDisk.gold, reported.gold);
    // Taken from the disk and not from the last line, since that is what the next writer will
    // load.
    saved = onDisk;
  }
  EXPECT_GT(saved.level, 1) << "the writers made progress";
}

}  // namespace
}  // namespace game
