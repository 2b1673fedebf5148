// `spotdiff --headless --input SCRIPT` run as a user runs it: a returning player at level 5, the
// first level whose picture is downloaded (from the build's content tree, or from a slow local
// content server), plays it by a script that taps every difference 10 frames after the play screen
// shows. The run repeats with the seed the first run logged, on copies of one data folder, once on
// an idle machine and once beside 14 busy processes: both win, with the same UI dump and screenshot
// byte for byte (for the server also in the middle of the play).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/tests/ReturningPlayer.h"
#include "app/tests/AppRun.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kPictures = "UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent";

// Processes that keep one core each busy for as long as this lives.
class CpuHogs {
 public:
  explicit CpuHogs(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (volatile unsigned long spin = 0;; spin = spin + 1) {
        }
      }
      if (pid > 0) _pids.push_back(pid);
    }
  }
  ~CpuHogs() {
    for (pid_t pid : _pids) kill(pid, SIGKILL);
    for (pid_t pid : _pids) waitpid(pid, nullptr, 0);
  }
  CpuHogs(const CpuHogs&) = delete;
  CpuHogs& operator=(const CpuHogs&) = delete;
  std::size_t Count() const { return _pids.size(); }

 private:
  std::vector<pid_t> _pids;
};

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  std::string l, r;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(left, l));
    const bool moreRight = static_cast<bool>(std::getline(right, r));
    if (!moreLeft && !moreRight) return "no difference";
    if (l != r || moreLeft != moreRight) return "line " + std::to_string(line) + ": " + l + " | " + r;
  }
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    engine::Json dump;
    std::string dumpText;
    std::string screenshot;
    std::string log;
    fs::path data;
  };

  // The data folder a returning player at `level` leaves behind.
  void SeedPlayer(int level) {
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(temp / "player");
    engine::Preferences::Instance().Reset(temp / "player");
    {
      engine::Engine engine;
      game::testing::SeedReturningPlayer(engine, level);
      engine.Settle();
    }
    engine::ResetRegistry::ResetAll();
    engine::Paths::Reset();
  }

  // One headless run of `script` on a fresh copy of the player's data folder.
  Run Play(const std::string& name, const std::string& script, int frames, const std::vector<std::string>& extra = {}) {
    Run run;
    run.data = temp / (name + "-data");
    fs::copy(temp / "player", run.data, fs::copy_options::recursive);
    const fs::path scriptFile = temp / (name + ".txt");
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{"--headless", "--frames", std::to_string(frames), "--data-dir", run.data.string(),
                                  "--input", scriptFile.string(), "--dump-ui", (temp / (name + ".json")).string(),
                                  "--screenshot", (temp / (name + ".png")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    run.status = RunApp(args, temp / (name + ".log"));
    run.log = ReadFile(temp / (name + ".log"));
    run.dumpText = ReadFile(temp / (name + ".json"));
    run.screenshot = ReadFile(temp / (name + ".png"));
    run.dump = engine::Json::parse(run.dumpText, nullptr, false);
    return run;
  }

  engine::TempDir temp{"headless-run"};
};

// Opens the player's level from the home screen and waits for the play screen.
const std::string kOpenLevel =
    "after screen UIRoot/FixedRoot/MainView timeout 600\n"
    "wait 2\n"
    "tap 540 630\n"
    "after screen UIRoot/FixedRoot/LevelView timeout 600\n"
    "wait 10\n";

// Where the level's picture comes from: the build's content tree (file://), or a content server on
// this machine answering each request `delayMs` late.
struct Content {
  const char* name;
  int delayMs;       // -1: the build's tree
  bool midPlayToo;   // also compare runs that end in the middle of the play, effects flying
};

class HeadlessRunContentTest : public HeadlessRunTest, public ::testing::WithParamInterface<Content> {};

TEST_P(HeadlessRunContentTest, ADownloadedLevelPlayedByScriptIsWonTheSameWayOnAnIdleAndALoadedMachine) {
  SeedPlayer(5);
  std::vector<std::string> content;
  std::unique_ptr<LocalContentServer> server;
  if (GetParam().delayMs >= 0) {
    server = std::make_unique<LocalContentServer>(temp.Path(), GetParam().delayMs);
    ASSERT_FALSE(server->url.empty()) << ReadFile(temp / "content-server.out");
    content = {"--content", server->url, "--content-ca", server->caFile};
  }

  // A first run draws its seed and logs it; it shows where the picture it picked has its differences.
  Run probe = Play("probe", kOpenLevel, 300, content);
  ASSERT_EQ(probe.status, 0) << probe.log;
  std::smatch seed;
  ASSERT_TRUE(std::regex_search(probe.log, seed, std::regex("random seed (\\d+)"))) << probe.log;
  ASSERT_FALSE(probe.dump.is_discarded());
  ASSERT_TRUE(Shown(probe.dump, "UIRoot/FixedRoot/LevelView")) << probe.log;
  ASSERT_FALSE(fs::is_empty(probe.data / "LevelAssets")) << "the level's picture was downloaded";

  std::ostringstream script;
  script << kOpenLevel << "units screen\n";
  int differences = 0;
  for (int id = 1;; ++id) {
    const engine::Json* patch =
        FindIn(probe.dump, std::string(kPictures) + "/Picture1/Origin/Diffs/Diff" + std::to_string(id) + "/Patch");
    if (!patch) break;
    const auto& r = (*patch)["rect"];
    script << "tap " << r[0].get<double>() + r[2].get<double>() / 2 << " " << r[1].get<double>() + r[3].get<double>() / 2
           << "\nwait 20\n";
    ++differences;
  }
  ASSERT_GT(differences, 1);

  // The same script with the logged seed on copies of the data folder, idle and beside busy
  // processes: after the win, and in the middle of the play.
  std::vector<std::string> repeat{"--device", "seed=" + seed[1].str()};
  repeat.insert(repeat.end(), content.begin(), content.end());
  const int midPlay = 200;
  const int won = 300 + 20 * differences + 240;
  std::vector<int> ends{won};
  if (GetParam().midPlayToo) ends.push_back(midPlay);
  std::map<std::string, Run> runs;
  for (const bool busy : {false, true}) {
    std::unique_ptr<CpuHogs> hogs;
    if (busy) hogs = std::make_unique<CpuHogs>(14);
    for (const int frames : ends) {
      const std::string name = std::string(busy ? "loaded-" : "idle-") + std::to_string(frames);
      runs[name] = Play(name, script.str(), frames, repeat);
      ASSERT_EQ(runs[name].status, 0) << name << "\n" << runs[name].log;
      ASSERT_FALSE(runs[name].dump.is_discarded()) << name;
      EXPECT_FALSE(runs[name].screenshot.empty()) << name;
    }
  }
  for (const int frames : ends) {
    SCOPED_TRACE(frames);
    const Run& idle = runs["idle-" + std::to_string(frames)];
    const Run& loaded = runs["loaded-" + std::to_string(frames)];
    EXPECT_TRUE(idle.dumpText == loaded.dumpText) << FirstDifference(idle.dumpText, loaded.dumpText);
    EXPECT_TRUE(idle.screenshot == loaded.screenshot) << "the screenshots differ";
  }
  EXPECT_TRUE(Shown(runs["idle-" + std::to_string(won)].dump, "UIRoot/FixedRoot/SuccessView"))
      << "every difference found: the level is won";
  if (GetParam().midPlayToo) EXPECT_TRUE(Shown(runs["idle-" + std::to_string(midPlay)].dump, "UIRoot/FixedRoot/LevelView"));
}

INSTANTIATE_TEST_SUITE_P(Content, HeadlessRunContentTest,
                         ::testing::Values(Content{"ContentTreeOnDisk", -1, false},
                                           Content{"SlowLocalContentServer", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
