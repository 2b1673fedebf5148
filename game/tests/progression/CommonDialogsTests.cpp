// The tip and the picture-download screen on the real layouts, timed on the frame clock.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/layout/LayoutLoader.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/tests/FoundationFixture.h"
#include "platform/firebase/Crashlytics.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ViewWidgets.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/TipView.h"

namespace game {
namespace {

class CommonDialogsTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();
    ViewMgr::ClearViewClasses();
    GameViewRegistry::RegisterGameViews();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    views = root->AddComponent<ViewMgr>();
    views->InitViewMgr();
  }
  void TearDown() override {
    ViewMgr::ClearViewClasses();
    FoundationTest::TearDown();
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    return done();
  }
  // Seconds of 1/60 s frames.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Step(1.0f / 60);
  }
  std::string TipText() {
    TipView* tip = views->GetView<TipView>();
    engine::Text* text = tip ? ViewWidgets::FindText(tip, "Panel/Title") : nullptr;
    return text ? text->text : "(none)";
  }
  float PanelY() {
    return engine::RectTransform::Of(views->GetView<TipView>()->GetGameObject()->Find("Panel"))->anchoredPosition.y;
  }

  ViewMgr* views = nullptr;
};

TEST_F(CommonDialogsTest, ATipRisesAndClosesAfterItsTimeAndASecondTipRestartsIt) {
  TipUtil::ShowTip("first");
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
  EXPECT_EQ(TipText(), "first");
  Run(0.25);
  EXPECT_GT(PanelY(), 0);
  EXPECT_LT(PanelY(), 100);  // in-sine: slow at first
  Run(0.5);
  EXPECT_FLOAT_EQ(PanelY(), TipView::kRiseY);

  // One second in, a new tip: new text, back at the start, a full 1.5 s again.
  Run(0.25);
  TipUtil::ShowTip("second");
  ASSERT_TRUE(FramesUntil([&] { return TipText() == "second"; }));
  EXPECT_LT(PanelY(), 10);
  Run(1.2);
  EXPECT_TRUE(views->IsViewShow<TipView>());
  Run(0.4);
  EXPECT_FALSE(views->IsViewShow<TipView>());
}

TEST_F(CommonDialogsTest, TheLoadingScreenGivesUpAfterFifteenSecondsWithTheNetworkTip) {
  struct Case {
    const char* what;
    bool online;
    const std::string& term;
  };
  const Case cases[] = {{"online", true, ILConsts::TipInternetTimeOut}, {"offline", false, ILConsts::TipNoInternet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::DeviceInfo::Instance().SetInternetReachability(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                            : engine::NetworkReachability::NotReachable);
    bool closedForOpener = false;
    views->ShowView<LoadingView>([&] { closedForOpener = true; });
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); }));
    Run(14.5);
    EXPECT_TRUE(views->IsViewShow<LoadingView>());
    Run(1);
    EXPECT_FALSE(views->IsViewShow<LoadingView>());
    EXPECT_TRUE(closedForOpener);
    ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }));
    EXPECT_EQ(TipText(), ILTranslate::Translate(c.term));
    views->GetView<TipView>()->HideTips();
    FramesUntil([&] { return !views->IsViewShow<TipView>(); });
  }

  // Closed by its opener in time: no tip, and the old wait does not fire later.
  views->ShowView<LoadingView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LoadingView>(); }));
  Run(3);
  views->CloseView<LoadingView>();
  Run(20);
  EXPECT_FALSE(views->IsViewShow<TipView>());
}

}  // namespace
}  // namespace game
