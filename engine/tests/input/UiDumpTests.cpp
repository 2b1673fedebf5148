/*
 * Builds two canvases, taps a toggle and compares the JSON dump of the UI with the expected tree.
 * The tap both selects the toggle and switches it on, so one action sets up several of the dumped
 * values. The dump is read once with the toggle active and again after it is disabled and
 * deactivated.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/UiDump.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

using InputDumpTest = InputTest;

TEST_F(InputDumpTest, ListsATappedWidgetsState) {
  UiDump::RegisterDumper<SelectableTarget>(
      [](const SelectableTarget& target, UiDumpFields& fields) {
        fields.Set("on", target.on);
        // Collides on purpose with a built-in key, which must keep the object's real name.
        fields.Set("name", std::string("not the real name"));
      });
  MakeCanvas("Overlay", 2);
  auto* toggle = Add<SelectableTarget>("Toggle", kBox, Group("Panel"));
  InputInjector::Tap(kInBox);
  Step(2);
  ASSERT_TRUE(toggle->on);

  std::string text = DumpUi();
  EXPECT_EQ(text, DumpUi()) << "deterministic";
  auto dump = nlohmann::json::parse(text);
  EXPECT_EQ(dump["screen"], nlohmann::json::array({1080, 1920}));
  EXPECT_EQ(dump["selected"], "Canvas/Panel/Toggle");
  ASSERT_EQ(dump["canvases"].size(), 2u);
  EXPECT_EQ(dump["canvases"][0]["name"], "Canvas") << "drawing order";
  EXPECT_EQ(dump["canvases"][1]["name"], "Overlay");
  // Canvas, then Panel, then Toggle.
  const auto& node = dump["canvases"][0]["children"][0]["children"][0];
  EXPECT_EQ(node["name"], "Toggle") << "built-in keys win over dumper fields";
  EXPECT_EQ(node["on"], true);
  EXPECT_EQ(node["interactable"], true);
  EXPECT_EQ(node["raycastTarget"], true);
  EXPECT_EQ(node["active"], true);
  EXPECT_EQ(node["rect"], nlohmann::json::array({400, 800, 200, 200}));
  EXPECT_EQ(node["components"], nlohmann::json::array({"RectTransform", "SelectableTarget"}));

  toggle->interactable = false;
  toggle->GetGameObject()->SetActive(false);
  // Inactive objects are listed by default; only the dump below leaves them out.
  auto after = nlohmann::json::parse(DumpUi());
  const auto& changed = after["canvases"][0]["children"][0]["children"][0];
  EXPECT_EQ(changed["interactable"], false);
  EXPECT_EQ(changed["activeSelf"], false);
  EXPECT_EQ(nlohmann::json::parse(DumpUi({.includeInactive = false}))["canvases"][0]["children"][0]["children"].size(),
            0u);
  // Registration goes by type, not by test, so it is undone here.
  UiDump::RemoveDumper<SelectableTarget>();
}
