// The executable's start as a user meets it: a run that cannot keep what it writes, or cannot be
// seen, stops before its first frame with a message naming what to change, and a non-zero status.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DataFolderLock.h"
#include "app/tests/AppRun.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kStarted = "spotdiff starting";

struct OutputCase {
  const char* name;
  std::vector<std::string> args;  // relative to the test's folder
  std::string message;            // what the error line says
};

// Every file and folder the run writes, aimed where it cannot go: each refused alike, at once.
TEST(MainStart, AnOutputOrDataFolderThatCannotBeWrittenStopsTheRunBeforeItStarts) {
  engine::TempDir temp;
  std::ofstream(temp / "plain-file") << "a file where a folder should be";
  fs::create_directories(temp / "data");
  const std::string dir = temp.String();
  const OutputCase cases[] = {
      {"dump into a missing folder", {"--dump-ui", dir + "/missing/ui.json"}, "--dump-ui: the folder"},
      {"log into a missing folder", {"--log", dir + "/missing/run.log"}, "--log: the folder"},
      {"screenshot into a missing folder", {"--screenshot", dir + "/missing/shot.png"}, "--screenshot: the folder"},
      {"dump onto a folder", {"--dump-ui", dir}, "--dump-ui: '" + dir + "' is a folder"},
      {"data folder under a file", {"--data-dir", dir + "/plain-file/data"}, "--data-dir: cannot create folder"},
  };
  for (const OutputCase& c : cases) {
    std::vector<std::string> args{"--headless", "--frames", "30"};
    if (c.args.front() != "--data-dir") args.insert(args.end(), {"--data-dir", dir + "/data"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const fs::path log = temp / "out.log";
    EXPECT_EQ(RunApp(args, log), 2) << c.name;
    const std::string out = ReadFile(log);
    EXPECT_NE(out.find("spotdiff: " + c.message), std::string::npos) << c.name << ":\n" << out;
    EXPECT_EQ(out.find(kStarted), std::string::npos) << c.name << ": the run started";
  }
  EXPECT_FALSE(fs::exists(temp / "missing")) << "a refused run made the folder it refused";
}

// A windowed run where nothing can show a window ends at once and points at --headless instead
// of stepping frames nobody sees.
TEST(MainStart, AWindowedRunWithoutADisplayStopsAndNamesHeadless) {
  engine::TempDir temp;
  std::vector<std::string> kept;
  for (char** var = environ; *var; ++var) {
    const std::string entry = *var;
    bool display = false;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})
      display = display || entry.rfind(name, 0) == 0;
    if (!display) kept.push_back(entry);
  }
  std::vector<char*> env;
  for (std::string& entry : kept) env.push_back(entry.data());
  env.push_back(nullptr);

  const fs::path log = temp / "out.log";
  // Were a window opened anyway, 60 paced frames end the run in a second with status 0.
  EXPECT_EQ(RunApp({"--frames", "60", "--data-dir", (temp / "data").string()}, log, env.data()), 2);
  const std::string out = ReadFile(log);
  EXPECT_NE(out.find("spotdiff: cannot open a window"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_EQ(out.find(kStarted), std::string::npos) << out;
}

// A second game on a data folder another one holds says so and quits before it writes anything; the
// lock ends with its holder.
TEST(MainStart, ASecondGameOnTheSameDataFolderSaysSoAndQuits) {
  engine::TempDir temp;
  fs::create_directories(temp / "data");
  std::string error;
  auto held = app::DataFolderLock::Acquire(temp / "data", error);
  ASSERT_TRUE(held) << error;
  EXPECT_FALSE(app::DataFolderLock::Acquire(temp / "data", error));
  EXPECT_NE(error.find("another game is using the data folder"), std::string::npos) << error;
  const fs::path log = temp / "out.log";
  EXPECT_EQ(RunApp({"--headless", "--frames", "5", "--data-dir", (temp / "data").string()}, log), 2);
  EXPECT_NE(ReadFile(log).find("spotdiff: another game is using the data folder"), std::string::npos) << ReadFile(log);
  EXPECT_EQ(ReadFile(log).find(kStarted), std::string::npos);
  held.reset();
  EXPECT_TRUE(app::DataFolderLock::Acquire(temp / "data", error)) << error;
}

}  // namespace
