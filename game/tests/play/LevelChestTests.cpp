// [LevelChest] a chest's reward and the special levels it pays for, and the special wins and chests,
// survive a process killed at any frame: after a restart fragments, unlocks, wins, taken chests and
// coins agree, so nothing is paid twice and nothing is spent for nothing.
//
// The writer is this test program again (a disabled test that runs only when started as the
// writer), so every round starts as a clean process that reads what the last one left; it reports
// its state at the start and after each step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ChestConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/StorageTool.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelChest.h"
#include "game/play/PlayerChestData.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/progression/UserInfoManager.h"
#include "game/startup/AreaWiring.h"
#include "game/tests/FoundationFixture.h"
#include "game/tests/catalogue/SpecialFixture.h"

extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;
using S = ESpecialLevelState;

constexpr const char* kDirVariable = "SPOTDIFF_CHEST_WRITER_DIR";
constexpr const char* kFdVariable = "SPOTDIFF_CHEST_WRITER_FD";
constexpr const char* kSeedVariable = "SPOTDIFF_CHEST_WRITER_SEED";
constexpr const char* kWriterTest = "LevelChestKillWriter.DISABLED_GrantsWinsAndTakesChestsUntilKilled";
constexpr int kChestCoins = 1000;  // a level chest
constexpr int kSpecialChestCoins = 1;  // a special level's chest; fewer than the levels, so the sums part
constexpr int kLevels = 200;

// What a start or a step leaves, as the game reads it.
struct State {
  int coins = 0, fragments = 0, unlocked = 0, won = 0, taken = 0, played = 0;
};

State Read() {
  State s;
  s.coins = UserInfoManager::Instance().Gold();
  s.fragments = PlayerChestData::Instance().LevelDebris();
  for (const auto& entry : SpecialLocalData::Instance().SpecialLevelDatas()) {
    if (entry.SpecialLevelState != S::Lock && entry.SpecialLevelState != S::Unlocking) ++s.unlocked;
    if (entry.SpecialLevelState == S::FinishButNotGetChest || entry.SpecialLevelState == S::Finish) ++s.won;
    if (entry.SpecialLevelState == S::Finish) ++s.taken;
  }
  s.played = SpecialLocalData::Instance().SpecialData.PlayedLevelCount;
  return s;
}

bool Report(int fd, const State& s) {
  const std::string line = std::to_string(s.coins) + " " + std::to_string(s.fragments) + " " + std::to_string(s.unlocked) +
                           " " + std::to_string(s.won) + " " + std::to_string(s.taken) + " " + std::to_string(s.played) + "\n";
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// The level chests granted so far, when the state is one the game can reach from `first`: every
// chest pays its coins and 9 fragments, every unlock costs 6, every taken special chest 1 coin,
// every win is counted once.
std::optional<int> ChestsBehind(const State& first, const State& s) {
  const int chestCoins = s.coins - first.coins - kSpecialChestCoins * s.taken;
  if (chestCoins < 0 || chestCoins % kChestCoins != 0) return std::nullopt;
  const int chests = chestCoins / kChestCoins;
  if (s.fragments != first.fragments + 9 * chests - 6 * s.unlocked) return std::nullopt;
  if (s.played != s.won || s.taken > s.won || s.won > s.unlocked) return std::nullopt;
  return chests;
}

TEST(LevelChestKillWriter, DISABLED_GrantsWinsAndTakesChestsUntilKilled) {
  const char* folder = std::getenv(kDirVariable);
  const char* fdText = std::getenv(kFdVariable);
  const char* seedText = std::getenv(kSeedVariable);
  if (!folder || !fdText || !seedText) GTEST_SKIP() << "runs only as the writer of the kill test";
  const int fd = std::atoi(fdText);
  std::mt19937 random(static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)));
  engine::ResetRegistry::ResetAll();
  engine::Engine engine;
  engine::Paths::SetPersistentDataPath(folder);
  engine::Preferences::Instance().Reset(folder);
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"chest_debris", "9"},
      {"chest_config", R"({"chestArr":[{"id":1,"level_count":1,"coin":1000,"mulsArr":[5,4,3,2]}]})"}});
  GameConfig::Reset();
  StorageTool::Init();
  Analytics::InitAnalytics();
  AreaWiring::Install();
  UserInfoManager::Instance().InitLocalUserData();
  SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(kLevels));
  SpecialLocalData::Instance().Init();
  engine.DrainWorkers();
  if (!Report(fd, Read())) return;

  // Frames between the steps, so that the delayed saves run or are still waiting at the kill.
  std::uniform_int_distribution<int> frames(0, 240);
  auto step = [&] {
    for (int n = frames(random); n > 0; --n) engine.Step(1.0f / 60);
    engine.DrainWorkers();
    return Report(fd, Read());
  };
  // Bounded, so a writer whose parent is gone stops by itself.
  for (int round = 0; round < 2000; ++round) {
    const ChestBonusItem* chest = LevelChest::Current();
    if (!chest) return;
    LevelChest::CountWin();
    LevelChest::Grant(*chest, kChestCoins, !SpecialLocalData::Instance().SpecialData.IsAllLevelUnlocked());
    if (!step()) return;
    // The first unlocked level not yet won is played and won, then its chest taken.
    const auto& entries = SpecialLocalData::Instance().SpecialLevelDatas();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].SpecialLevelState != S::Play && entries[i].SpecialLevelState != S::PlayedButNotFinish) continue;
      SpecialLevelGamePlay::RecordWin(static_cast<int>(i));
      if (!step()) return;
      SpecialLevelGamePlay::TakeChest(kSpecialChestCoins);
      if (!step()) return;
      break;
    }
  }
}

class LevelChestKillTest : public testing::FoundationTest {
 protected:
  struct Writer {
    pid_t pid = -1;
    FILE* lines = nullptr;
  };

  Writer StartWriter(unsigned seed) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kDirVariable) + "=" + dir.Path().string());
    env.push_back(std::string(kFdVariable) + "=" + std::to_string(pipeFds[1]));
    env.push_back(std::string(kSeedVariable) + "=" + std::to_string(seed));
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + kWriterTest;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Writer writer;
    const int started = posix_spawn(&writer.pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (started != 0) {
      close(pipeFds[0]);
      return {};
    }
    writer.lines = fdopen(pipeFds[0], "r");
    return writer;
  }

  static std::optional<State> ReadLine(FILE* lines) {
    State s;
    if (std::fscanf(lines, "%d %d %d %d %d %d", &s.coins, &s.fragments, &s.unlocked, &s.won, &s.taken, &s.played) != 6)
      return std::nullopt;
    return s;
  }

  static void Kill(Writer& writer) {
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    std::fclose(writer.lines);
  }
};

using LevelChestTest = testing::FoundationTest;

// A stored chest id the list lacks (chest 99 of four) left every win without its chest.
TEST_F(LevelChestTest, AStoredChestIdTheListLacksStartsANewCycle) {
  ChestConfig::SetCurChestID(99);
  engine::LogCapture log;
  const ChestBonusItem* chest = LevelChest::Current();
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->id, 1);
  EXPECT_EQ(ChestConfig::CurChestID(), 1);
  EXPECT_EQ(ChestConfig::CurRoundMaxChestID(), static_cast<int>(GameConfig::GetConfig<ChestConfig>()->chestArr.size()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "stored chest id 99"));
}

// Remote coins and multipliers at the ends of their type overflowed the ad reward (coins × multiplier).
TEST_F(LevelChestTest, RemoteChestNumbersAreBoundedSoTheRewardCannotOverflow) {
  ChestConfig config;
  std::string error;
  ASSERT_TRUE(config.ReadJson(R"({"chestArr": [{"id": 1, "level_count": -2147483648, "coin": 2147483647,
                                  "mulsArr": [2147483647, -5]}]})", error)) << error;
  const ChestBonusItem& chest = config.chestArr.at(0);
  EXPECT_EQ(chest.coin, ChestConfig::kMaxCoin);
  EXPECT_EQ(chest.level_count, 1);
  EXPECT_EQ(chest.mulsArr, (std::vector<int>{ChestConfig::kMaxMul, 1}));
  EXPECT_LE(static_cast<long long>(chest.coin) * chest.mulsArr[0] + UserData::kMaxGold,
            std::numeric_limits<int>::max());
}

TEST_F(LevelChestKillTest, AKillAtAnyFrameRestartsWithFragmentsUnlocksWinsChestsAndCoinsAgreeing) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> linesBeforeKill(0, 12);
  std::uniform_int_distribution<int> spinBeforeKill(0, 400000);

  std::optional<State> first;
  State last;
  int lastChests = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Writer writer = StartWriter(random());
    ASSERT_GT(writer.pid, 0);
    ASSERT_NE(writer.lines, nullptr);
    std::optional<State> start = ReadLine(writer.lines);
    ASSERT_TRUE(start) << "the writer did not start";
    if (!first) first = *start;
    std::optional<int> chests = ChestsBehind(*first, *start);
    ASSERT_TRUE(chests) << "after a restart: " << start->coins << " coins, " << start->fragments << " fragments, "
                        << start->unlocked << " unlocked, " << start->won << " won, " << start->taken
                        << " chests taken, " << start->played << " played";
    // What a step had reported is on disk when the step returns.
    EXPECT_GE(*chests, lastChests) << "a granted chest was lost";
    EXPECT_GE(start->won, last.won) << "a win was lost";
    EXPECT_GE(start->taken, last.taken) << "a taken chest was lost";
    last = *start;
    lastChests = *chests;
    for (int n = linesBeforeKill(random); n > 0; --n) {
      std::optional<State> next = ReadLine(writer.lines);
      if (!next) break;
      std::optional<int> reached = ChestsBehind(*first, *next);
      ASSERT_TRUE(reached) << "a step left a state that does not agree";
      last = *next;
      lastChests = *reached;
    }
    // A random moment inside the next step.
    for (volatile int spin = spinBeforeKill(random); spin > 0; spin = spin - 1) {
    }
    Kill(writer);
  }
  EXPECT_GT(lastChests, 0) << "the writers made progress";
}

}  // namespace
}  // namespace game
