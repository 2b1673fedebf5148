// The debug panel as a developer reaches it (app/tests/scripts/open-debug-panel.txt): the settings
// screen's version taps switch developer mode on, its handle opens the panel, "+" adds coins that the
// next home screen shows, and the device's debug property marks the build; a release run has neither
// the panel nor developer mode, but the watermark check still runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/AppRun.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"

namespace {

using namespace app_testing;

TEST(DebugPanelRoadTest, VersionTapsHandleAndCoinsThenTheWatermarkInEveryBuild) {
  engine::TempDir temp{"debug-panel-road"};
  const std::string scripts = SPOTDIFF_APP_TEST_SCRIPTS;
  const std::string data = (temp.Path() / "data").string();
  auto run = [&](const std::string& name, const std::string& frames, std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--frames", frames, "--data-dir", data,
                                  "--dump-ui", (temp.Path() / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunApp(args, temp.Path() / (name + ".log"));
  };
  auto dump = [&](const std::string& name) {
    return engine::Json::parse(ReadFile(temp.Path() / (name + ".json")), nullptr, false);
  };

  ASSERT_EQ(run("first", "1200", {"--debug", "--input", scripts + "/win-first-level.txt"}), 0)
      << ReadFile(temp.Path() / "first.log");
  ASSERT_EQ(run("panel", "420", {"--debug", "--device", "sysprop.debug.app.spotdiff=1", "--input",
                                 scripts + "/open-debug-panel.txt"}),
            0)
      << ReadFile(temp.Path() / "panel.log");
  const engine::Json panel = dump("panel");
  ASSERT_FALSE(panel.is_discarded());
  EXPECT_TRUE(Shown(panel, "__debug_panel__/__debug_panel_handle__"));
  EXPECT_EQ(FindIn(panel, "__debug_panel__/Window"), nullptr) << "closed again by its X";
  EXPECT_TRUE(Shown(panel, "__mavo_watermarks__/root/grid/info_7"));

  // The next start shows the coins the panel added, five taps of 1000 over the first level's 10.
  ASSERT_EQ(run("home", "200", {"--debug"}), 0)
      << ReadFile(temp.Path() / "home.log");
  const std::string home = dump("home").dump();
  EXPECT_NE(home.find("\"5010\""), std::string::npos);

  // A release run: no panel even though the stored developer mode is on; the property still marks it.
  ASSERT_EQ(run("release", "120", {"--device", "sysprop.debug.app.spotdiff=true"}), 0)
      << ReadFile(temp.Path() / "release.log");
  const engine::Json release = dump("release");
  EXPECT_EQ(FindIn(release, "__debug_panel__"), nullptr);
  EXPECT_TRUE(Shown(release, "__mavo_watermarks__"));
}

}  // namespace
