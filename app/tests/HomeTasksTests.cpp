// The daily-task road of the real game, driven by taps from the home screen: the task entry opens
// the task screen with the built-in tasks and their icons from the content server, and claiming
// the log-in task opens the coin reward and moves its row to the bottom.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/play/views/CoinRewardView.h"
#include "game/play/views/LevelView.h"
#include "game/progression/DailyTask.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TaskItem.h"
#include "game/progression/views/TaskView.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

class HomeTasksTest : public game::testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    game::FirebaseConst::SetCDNRoot(std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR);
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{});
    StartReturning();
  }
  void TearDown() override {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::nullopt);
    GameRunTest::TearDown();
  }
  void TapOn(GameObject* object) {
    ASSERT_NE(object, nullptr);
    auto corners = RectTransform::Of(object)->GetWorldCorners();
    InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  }
};

constexpr const char* kTaskEntry = "UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Task/TaskButton";

TEST_F(HomeTasksTest, UpToLevelTenTheTaskEntryOnlyTellsWhenTasksUnlock) {
  TapOn(FindObject(kTaskEntry));
  game::BubbleBase* bubble = Views()->GetView<game::MainView>()->taskBubble.Get();
  ASSERT_NE(bubble, nullptr);
  ASSERT_GE(Until([&] { return bubble->cgBubble()->alpha == 1; }, 10), 0);
  Until([] { return false; }, 30);
  EXPECT_FALSE(Views()->IsViewShow<game::TaskView>());
}

TEST_F(HomeTasksTest, TheTaskEntryListsTheTasksWithTheirIconsAndAClaimMovesTheRowDown) {
  game::UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  TapOn(FindObject(kTaskEntry));
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::TaskView>(); }, 60), 0);
  game::TaskView* view = Views()->GetView<game::TaskView>();
  // The event task waits for events: six rows of the seven built-in tasks.
  ASSERT_EQ(view->taskItems.size(), 6u);
  auto iconsShown = [&] {
    for (auto& row : view->taskItems)
      if (!row->taskIcon->sprite) return false;
    return true;
  };
  // The icons come from the content root, a few frames later on any machine.
  ASSERT_GE(Until(iconsShown, 60), 0) << "every icon downloaded from the content root";

  // The home screen counted the log-in: its row comes first with the claim button.
  game::TaskItem* login = view->taskItems[0].Get();
  ASSERT_EQ(login->Task()->taskID, game::EDailyTaskConfiguration::logGame);
  ASSERT_EQ(login->Task()->status, game::EDailyTaskStatus::Complete);
  engine.Step(1.0f / 60);
  TapOn(login->claimButton->GetGameObject());
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::CoinRewardView>(); }, 60), 0);
  Views()->CloseView<game::CoinRewardView>();
  ASSERT_GE(Until([&] { return view->taskItems.back().Get() == login; }, 60), 0);
  EXPECT_EQ(login->Task()->status, game::EDailyTaskStatus::GetAward);
}

}  // namespace
