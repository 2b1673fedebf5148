// The debug console as a developer opens it: a debug run with the debug mode on shows its ad
// monitor, which follows the ad units' loads; a tap on it (app/tests/scripts/open-debug-console.txt)
// opens its pages with their tabs, every part listed in the UI dump, and its "Remote" page fetches
// the configuration anew; a release run has no console at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/AppRun.h"
#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace app_testing;

constexpr const char* kTabs = "__debugger__/Options/Tabs/Viewport/TabContent";

TEST(DebugConsoleRoadTest, ADebugRunsMonitorOpensThePagesAndAReleaseRunHasNoConsole) {
  engine::TempDir temp{"debug-console-road"};
  auto run = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--frames", "400", "--data-dir", (temp.Path() / name).string(),
                                  "--dump-ui", (temp.Path() / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunApp(args, temp.Path() / (name + ".log"));
  };

  const std::string script = std::string(SPOTDIFF_APP_TEST_SCRIPTS) + "/open-debug-console.txt";
  ASSERT_EQ(run("debug", {"--debug", "--extra", "mavo_debug=true", "--input", script}), 0) << ReadFile(temp.Path() / "debug.log");
  const engine::Json dump = engine::Json::parse(ReadFile(temp.Path() / "debug.json"), nullptr, false);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_TRUE(Shown(dump, "__debugger__/Options"));
  const engine::Json* monitor = FindIn(dump, "__debugger__/ads_status");
  ASSERT_NE(monitor, nullptr);
  EXPECT_FALSE(monitor->value("active", true)) << "the tap moved from the monitor to the pages";
  std::vector<std::string> tabs;
  for (int i = 0; i < 4; ++i) {
    const engine::Json* label = FindIn(dump, std::string(kTabs) + "/tab_" + std::to_string(i) + "/_btn/Label");
    if (label && label->value("active", false)) tabs.push_back(label->value("text", ""));
  }
  EXPECT_EQ(tabs, (std::vector<std::string>{"Info", "Account", "Ads", "Remote"}));
  const engine::Json* tab = FindIn(dump, std::string(kTabs) + "/tab_0");
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->contains("rect")) << "a script finds what to tap by its rectangle";

  // The monitor follows the interstitial's load; "Remote" lists the configuration and its "Force fetch" fetches.
  const std::string scripts = SPOTDIFF_APP_TEST_SCRIPTS;
  ASSERT_EQ(run("monitor", {"--debug", "--extra", "mavo_debug=true", "--device", "ads-latency=2", "--input",
                            scripts + "/watch-ad-monitor.txt"}),
            0)
      << ReadFile(temp.Path() / "monitor.log");
  const engine::Json watched = engine::Json::parse(ReadFile(temp.Path() / "monitor.json"), nullptr, false);
  const engine::Json* text = FindIn(watched, "__debugger__/ads_status/Info");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->value("text", "").find("IADS: <color=#88FF00>loaded</color>\n\tadUnitId: "), std::string::npos)
      << text->value("text", "");

  ASSERT_EQ(run("remote", {"--debug", "--extra", "mavo_debug=true", "--log", (temp.Path() / "remote.applog").string(),
                           "--input", scripts + "/open-debug-remote.txt"}),
            0)
      << ReadFile(temp.Path() / "remote.log");
  const engine::Json remote = engine::Json::parse(ReadFile(temp.Path() / "remote.json"), nullptr, false);
  const engine::Json* selected = FindIn(remote, std::string(kTabs) + "/tab_3/_btn/Label");
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->value("text", ""), "Remote");
  EXPECT_NE(remote.dump().find("[Remote]</color>"), std::string::npos) << "the configuration's rows are listed";
  const std::string log = ReadFile(temp.Path() / "remote.applog");
  const std::size_t opened = log.find("=== Refresh Remote Config ===");
  ASSERT_NE(opened, std::string::npos);
  EXPECT_NE(log.find("Remote config fetched successfully", opened), std::string::npos) << "Force fetch fetched";

  // Without --debug the same extra opens nothing.
  ASSERT_EQ(run("release", {"--extra", "mavo_debug=true"}), 0) << ReadFile(temp.Path() / "release.log");
  const engine::Json release = engine::Json::parse(ReadFile(temp.Path() / "release.json"), nullptr, false);
  ASSERT_FALSE(release.is_discarded());
  EXPECT_EQ(FindIn(release, "__debugger__"), nullptr);
}

}  // namespace
