// The debug panel on screen: the handle, a page per group, the widgets and a row's redraw.
#include "devtools/panel/DebugPanelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "devtools/panel/SROptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace devtools::panel {
namespace {

// Operates the debug panel through its scene objects, as a tap would, and compares the labels with
// the game state behind them. The helpers find the panel's canvas among the scene roots and then a
// part by its path; Click invokes the button and steps one frame, so the next check sees the
// redraw. User data and the options page are set up before a test shows the handle.
class DebugPanelViewTest : public game::testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    game::UserInfoManager::Instance().InitLocalUserData();
    SROptions::ShowTip = [](const std::string&) {};
    SROptions::OnStartup();
  }
  engine::GameObject* Canvas() {
    // A destroyed canvas can still be met in the root list, so it is skipped; otherwise a closed
    // panel could pass for an open one.
    for (engine::Scene* scene : engine.Scenes().AllScenes())
      for (engine::GameObject* root : scene->RootObjects())
        if (root->Name() == DebugPanelView::kCanvasName && !root->IsDestroyed()) return root;
    return nullptr;
  }
  engine::GameObject* Part(const std::string& path) {
    engine::GameObject* canvas = Canvas();
    engine::GameObject* found = canvas ? canvas->Find(path) : nullptr;
    return found && !found->IsDestroyed() ? found : nullptr;
  }
  void Click(const std::string& path) {
    engine::GameObject* object = Part(path);
    // A failed assertion here leaves only Click, not the test that called it.
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::Button>()->onClick.Invoke();
    engine.Step(1.0f / 60);
  }
  std::string TextOf(const std::string& path) {
    engine::GameObject* object = Part(path);
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    // "(none)" tells a missing object or text component apart from a label that is empty.
    return text ? text->text : "(none)";
  }
};

TEST_F(DebugPanelViewTest, TheHandleOpensThePanelAndItsWidgetsEditTheOptions) {
  DebugPanelView::ShowHandle();
  DebugPanelView::ShowHandle();  // one handle
  engine.Step(1.0f / 60);
  Click(DebugPanelView::kHandleName);
  EXPECT_TRUE(DebugPanel::Instance().IsVisible());
  EXPECT_EQ(TextOf("Window/Header/Title/Text"), "常用功能");
  EXPECT_EQ(TextOf("Window/Rows/MainLevel/Name/Text"), "解锁主线进度");

  // The read count is taken before the coin clicks, so an unchanged count afterwards shows that
  // the level row was not read again.
  const int levelReads = DebugPanel::Instance().Find("MainLevel")->reads;
  const int gold = game::UserInfoManager::Instance().Gold();
  Click("Window/Rows/Coin/Plus");
  Click("Window/Rows/Coin/Plus");
  // Each Plus adds 1000, so two clicks raise the gold by 2000.
  EXPECT_EQ(game::UserInfoManager::Instance().Gold(), gold + 2000);
  EXPECT_EQ(TextOf("Window/Rows/Coin/Value/Text"), std::to_string(gold + 2000));
  EXPECT_EQ(DebugPanel::Instance().Find("MainLevel")->reads, levelReads);  // only the changed row
  Click("Window/Rows/IsNoAD/Toggle");
  EXPECT_EQ(TextOf("Window/Rows/IsNoAD/Value/Text"), "ON");
  EXPECT_TRUE(game::UserInfoManager::Instance().IsNoAD());

  Click("Window/Header/Next");
  EXPECT_EQ(TextOf("Window/Header/Title/Text"), "基础信息");
  Click("Window/Header/Prev");
  // The panel is on the second group here: the first Prev returns to the first group, the second
  // goes round to the end.
  Click("Window/Header/Prev");  // wraps to the last group
  EXPECT_EQ(TextOf("Window/Header/Title/Text"), DebugPanel::kDefaultGroup);
  Click("Window/Header/Close");
  EXPECT_FALSE(DebugPanel::Instance().IsVisible());
  EXPECT_EQ(Part("Window"), nullptr);
  EXPECT_NE(Part(DebugPanelView::kHandleName), nullptr);
  DebugPanelView::HideHandle();
  engine.Step(1.0f / 60);
  EXPECT_EQ(Part(DebugPanelView::kHandleName), nullptr);
}

TEST_F(DebugPanelViewTest, AnEnumValueOutsideItsChoicesShowsAsTheNumber) {
  DebugPanel::Instance().Show();
  DebugPanelView& view = DebugPanelView::Instance();
  for (int page = 0; page < view.PageCount() && !Part("Window/Rows/ConfigEnv"); ++page) view.ShowPage(page);
  ASSERT_NE(Part("Window/Rows/ConfigEnv"), nullptr);
  DebugPanel::Row row = *DebugPanel::Instance().Find("ConfigEnv");  // choices: release, debug
  for (const auto& [value, shown] : std::vector<std::pair<double, std::string>>{
           {0, "release"}, {1, "debug"}, {2, "2"}, {-1, "-1"}, {-0.5, "-0.50"}, {std::nan(""), "nan"}}) {
    row.value = value;
    view.UpdateRow(row);
    EXPECT_EQ(TextOf("Window/Rows/ConfigEnv/Value/Text"), shown) << value;
  }
}

}  // namespace
}  // namespace devtools::panel
