// The debug console as a developer opens it: a debug run with the debug mode on shows its ad
// monitor, a tap on it (app/tests/scripts/open-debug-console.txt) opens its pages with their tabs,
// every part listed in the UI dump; a release run has no console at all.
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

  // Without --debug the same extra opens nothing.
  ASSERT_EQ(run("release", {"--extra", "mavo_debug=true"}), 0) << ReadFile(temp.Path() / "release.log");
  const engine::Json release = engine::Json::parse(ReadFile(temp.Path() / "release.json"), nullptr, false);
  ASSERT_FALSE(release.is_discarded());
  EXPECT_EQ(FindIn(release, "__debugger__"), nullptr);
}

}  // namespace
