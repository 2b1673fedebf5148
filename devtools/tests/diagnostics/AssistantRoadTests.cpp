// [AssistantRoad] the panel in the running app: a debug run with debug mode on shows the floating
// button, its toolbox and a page, all listed in the UI dump with their rectangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/testing/TempDir.h"

namespace devtools {
namespace {

namespace fs = std::filesystem;

// Launches the app binary headless with a scripted input, has it dump its UI tree as JSON, and
// searches that tree for element names and texts. Each test uses its own scratch directory for the
// app's data, log and dump, and reads the dump only after the process has exited with 0. The two
// search helpers walk every nested object and array, so they don't depend on how the dump nests
// its children.
bool HasText(const nlohmann::json& node, const std::string& text) {
  if (node.is_object()) {
    // The comparison is exact, not a substring match. The default covers a missing key; a "text"
    // that is not a string would make value() throw.
    if (node.value("text", "") == text) return true;
    for (const auto& [key, value] : node.items())
      if (HasText(value, text)) return true;
  } else if (node.is_array()) {
    for (const auto& child : node)
      if (HasText(child, text)) return true;
  }
  return false;
}

bool HasElement(const nlohmann::json& node, const std::string& name, bool shownOnly) {
  if (node.is_object()) {
    // With shownOnly the element's own display must be "flex"; its parents are not looked at. A
    // hidden match does not end the search, so a shown element of the same name elsewhere still
    // counts.
    if (node.value("name", "") == name && (!shownOnly || node.value("display", "") == "flex")) return true;
    for (const auto& [key, value] : node.items())
      if (HasElement(value, name, shownOnly)) return true;
  } else if (node.is_array()) {
    for (const auto& child : node)
      if (HasElement(child, name, shownOnly)) return true;
  }
  return false;
}

TEST(AssistantRoad, ADebugRunOpensTheButtonTheToolboxAndAPage) {
  engine::TempDir scratch("assistant-road");
  const fs::path dump = scratch.Path() / "ui.json";
  const std::string command = std::string(SPOTDIFF_APP_BINARY) + " --debug --extra mavo_debug=true --headless" +
                              " --frames 260 --device width=1080 --device height=1920 --data-dir " +
                              (scratch.Path() / "data").string() + " --input " + SPOTDIFF_APP_TEST_SCRIPTS +
                              "/open-diagnostics-panel.txt --dump-ui " + dump.string() + " > " +
                              (scratch.Path() / "app.log").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dump);
  // The false turns exceptions off, so an absent or cut-off dump yields a discarded value, which
  // the next assertion reports.
  const nlohmann::json ui = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(ui.is_discarded());
  EXPECT_TRUE(HasElement(ui, "button_floating_entry", true));
  // The chips need only exist in the tree; with a page open, their display is not part of the
  // check.
  for (const char* chip : {"chip_ads", "chip_appProperty", "chip_account", "chip_remoteConfig", "chip_logs", "chip_analytics"})
    EXPECT_TRUE(HasElement(ui, chip, false)) << chip;
  EXPECT_TRUE(HasElement(ui, "assistant-feature-remote-config-root", true));
  EXPECT_TRUE(HasElement(ui, "assistant-feature-remote-config-fetch-button", true));
}

TEST(AssistantRoad, AfterAWonLevelTheAnalyticsPageListsItsEvents) {
  engine::TempDir scratch("assistant-road-analytics");
  const fs::path dump = scratch.Path() / "ui.json";
  // The script plays a level before it opens the page, so this run gets 1500 frames where the one
  // above needs 260.
  const std::string command = std::string(SPOTDIFF_APP_BINARY) + " --debug --extra mavo_debug=true --headless" +
                              " --frames 1500 --device width=1080 --device height=1920 --data-dir " +
                              (scratch.Path() / "data").string() + " --input " + SPOTDIFF_APP_TEST_SCRIPTS +
                              "/analytics-after-first-level.txt --dump-ui " + dump.string() + " > " +
                              (scratch.Path() / "app.log").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dump);
  const nlohmann::json ui = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(ui.is_discarded());
  EXPECT_TRUE(HasElement(ui, "chip_gameService", false)) << "the game-services package added its page";
  EXPECT_TRUE(HasElement(ui, "assistant-feature-analytics-root", true));
  // As HasText compares whole texts, "level_end_success_1" cannot stand in for "level_end"; each
  // event needs its own label.
  for (const char* event : {"level_end", "level_end_success_1", "picture_end"}) EXPECT_TRUE(HasText(ui, event)) << event;
}

}  // namespace
}  // namespace devtools
