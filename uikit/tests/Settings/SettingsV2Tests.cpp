// [SettingsPageV2] the style-driven settings page: rows grouped into panels by the steps, the
// fixed spacer, callbacks on the direct path, and a style without a page template.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "uikit/Settings/MavoSettingsControllerV2.h"
#include "uikit/tests/KitFixture.h"

namespace mavo::ui {
namespace {

class SettingsPageV2Test : public testing::KitTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because the screen object and its canvas are created on
    // top of it. Every test then starts with an empty container and an empty event list.
    KitTest::SetUp();
    container = engine::GameObject::Create("Screen");
    canvas = container->AddComponent<engine::Canvas>();
  }
  engine::GameObject* container = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<std::string> heard;
};

float Height(engine::Component* c) { return engine::RectTransform::Of(c->GetGameObject())->Size().y; }

// Gaps go between rows only, so two rows give three children with the filler at index 1. The
// panel's rect must end up equal to its calculated height, which has to exceed title plus gap
// because the rows count too.
TEST_F(SettingsPageV2Test, TwoTogglesInAPanelHaveOneGapAndTheirSummedHeight) {
  MavoSettingsControllerV2 controller;
  controller.Init(container, canvas, nullptr, [&](const std::string& e) { heard.push_back(e); });
  ASSERT_NE(controller.view(), nullptr);
  const std::string title = "AUDIO";
  UISettingsGroup* panel = controller.AddUISettingGroupV2(&title);
  ASSERT_NE(panel, nullptr);
  std::vector<bool> flips;
  UISettingsToggle* first = controller.AddUISettingToggleV2(nullptr, "Sound", panel, [&](bool v) { flips.push_back(v); });
  UISettingsToggle* second = controller.AddUISettingToggleV2(nullptr, "Music", panel, nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->Value()) << "starts off";
  controller.Complete();

  engine::GameObject* items = panel->ItemNode()->GetGameObject();
  ASSERT_EQ(items->ChildCount(), 3);
  auto* gap = items->GetChild(1)->GetComponent<UISettingsGroupFiller>();
  ASSERT_NE(gap, nullptr);
  const float titleHeight = engine::RectTransform::Of(panel->_titleNode->GetGameObject())->Size().y;
  // Rows are measured as they join; the layout pass may grow them afterwards.
  EXPECT_GT(panel->CalculatedHeight(), titleHeight + Height(gap));
  EXPECT_FLOAT_EQ(Height(panel), panel->CalculatedHeight());

  first->OnClickItemEvent();
  EXPECT_EQ(flips, std::vector<bool>{true});
  EXPECT_FALSE(controller.model()->SoundEnabled()) << "the direct path leaves the record";
  // One "ready" is all the page reports: neither adding rows nor the click raises an event, since
  // a callback passed to the toggle takes the flip directly.
  EXPECT_EQ(heard, std::vector<std::string>{"ready"});
}

TEST_F(SettingsPageV2Test, SpacerIsAlwaysFortyHigh) {
  MavoSettingsControllerV2 controller;
  // Init returns the controller, so calls can be chained. The filler has its height without a call
  // to Complete.
  controller.Init(container, canvas, nullptr, nullptr).AddUISettingsFillerV2();
  auto fillers = controller.view()->GetGameObject()->GetComponentsInChildren<UISettingsFiller>();
  ASSERT_EQ(fillers.size(), 1u);
  EXPECT_EQ(Height(fillers[0]), 40);
}

// The style is registered before Init, which is where the page template is loaded. Failure leaves
// a null view, one logged error and an untouched container. The style is declared before the
// controller and so outlives it.
TEST_F(SettingsPageV2Test, StyleWithoutAPageTemplateShowsNothing) {
  DefaultSettingStyle style;
  style.SettingPrefab = {};
  MavoSettingsControllerV2 controller;
  controller.RegisterStyle(&style);
  engine::LogCapture log;
  controller.Init(container, canvas, nullptr, nullptr);
  EXPECT_EQ(controller.view(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "load settings prefab fail!"));
  EXPECT_EQ(container->ChildCount(), 0);
}

// One call fills two footers, the returned one inside the list and versionOutside on the page.
// Clicking a different button on each shows that both are wired to the same three actions, given
// in the order version, privacy, terms.
TEST_F(SettingsPageV2Test, FootersReportToTheCallersActions) {
  MavoSettingsControllerV2 controller;
  controller.Init(container, canvas, nullptr, nullptr);
  std::vector<std::string> taps;
  UISettingsVersion* inside = controller.AddUISettingVersionV2(
      "2.0", "Privacy", "Terms", [&] { taps.push_back("version"); }, [&] { taps.push_back("privacy"); },
      [&] { taps.push_back("terms"); });
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->Version(), "2.0");
  inside->_btnCheating->onClick.Invoke();
  controller.view()->versionOutside->_btnTerms->onClick.Invoke();
  EXPECT_EQ(taps, (std::vector<std::string>{"version", "terms"}));
}

}  // namespace
}  // namespace mavo::ui
