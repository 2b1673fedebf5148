// Screens: opening and closing animations on the frame clock, the guards, keeping and
// destroying, the back stack and back key, analytics reports, pre-creation.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/FirebaseExtension.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/tests/ViewFixture.h"

namespace game::testing {
namespace {

using engine::CanvasGroup;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Tolerance for values reached by interpolation, where rounding over several frames can leave a
// small difference from the exact target.
constexpr float kEps = 1e-4f;

// A mismatch is reported at the lines in here and not at the caller, so the axis is known but the
// calling step has to be found from the test name.
void ExpectScale(const RectTransform* rect, Vector3 expected) {
  EXPECT_NEAR(rect->localScale.x, expected.x, kEps);
  EXPECT_NEAR(rect->localScale.y, expected.y, kEps);
  EXPECT_NEAR(rect->localScale.z, expected.z, kEps);
}

// Follows the fade through three steps of 0.1 s. The close requested after the first step is
// dropped and not queued: closeCount is still 0 after the second step, and the screen is shown
// once the opening has ended.
TEST_F(ViewTest, FadeOpensInItsAnimationTimeAndIgnoresACloseMeanwhile) {
  ViewMgr* manager = MakeManager();
  FadeView* view = Open<FadeView>(manager);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->initCount, 1);
  EXPECT_EQ(view->showCount, 1);
  CanvasGroup* group = view->ViewCanvasGroup();
  EXPECT_TRUE(view->IsActived());
  EXPECT_TRUE(view->IsPlayingAnimation());
  EXPECT_FLOAT_EQ(group->alpha, 0);

  engine.Step(0.1f);
  manager->CloseView<FadeView>();  // during the opening: ignored
  engine.Step(0.1f);
  EXPECT_EQ(view->closeCount, 0);
  EXPECT_TRUE(view->IsPlayingAnimation());
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 1);
  // The clock reaches 0.3 s, which ends the fade. Alpha has to land on 1 itself, and the group has
  // to accept input by now.
  engine.Step(0.1f);
  EXPECT_FALSE(view->IsPlayingAnimation());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(manager->IsViewShow<FadeView>());

  manager->ShowView<FadeView>();  // already shown: no second OnShow
  EXPECT_EQ(view->showCount, 1);
}

// The close action belongs to the end of the closing animation, not to the close request. It is
// counted by reference so that a second run would show up as 2.
TEST_F(ViewTest, ANonKeptScreenIsDestroyedAfterItsCloseAndRunsItsCloseActionOnce) {
  ViewMgr* manager = MakeManager();
  int closed = 0;
  manager->ShowView<FadeView>([&] { ++closed; });
  ASSERT_TRUE(Until([&] { return manager->GetView<FadeView>() != nullptr; }));
  // A raw pointer would dangle once the screen is destroyed. The Ref can still be asked then, and
  // it reports itself empty.
  engine::Ref<FadeView> view(manager->GetView<FadeView>());
  engine.RunFrames(3, 0.1f);

  manager->CloseView<FadeView>();
  EXPECT_EQ(view->closeCount, 1);
  // Input is cut off as soon as the close starts, while the screen is still fading, so a tap in
  // those 0.3 s does not reach it.
  EXPECT_FALSE(view->ViewCanvasGroup()->interactable);
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(closed, 0);
  engine.Step(0.1f);  // 0.3 s: the fade ends
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(manager->GetView<FadeView>(), nullptr);
  // The manager has already forgotten the screen, but the object goes later. A step of zero length
  // gives that deferred destruction a frame without moving the animation clock.
  engine.Step(0);
  EXPECT_TRUE(view.IsEmpty()) << "destroyed at the end of the frame";

  manager->CloseView<FadeView>();  // nothing live: nothing happens
  EXPECT_EQ(closed, 1);
}

// A kept screen is hidden by its close and stays the manager's live object, so showing it again
// raises showCount to 2 while initCount stays at 1.
TEST_F(ViewTest, AKeptScreenIsReusedWithoutASecondInitialisation) {
  ViewMgr* manager = MakeManager();
  HomeView* view = Open<HomeView>(manager);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetGameObject()->Name(), "HomeView");
  EXPECT_EQ(view->GetGameObject()->Parent(), manager->LayerRoot(EViewLayer::FixedLayer)->GetGameObject());
  manager->CloseView<HomeView>();
  // No frame has run since the close: HomeView has no closing animation, so it is inactive and
  // transparent as soon as CloseView returns.
  EXPECT_FALSE(view->IsActived());
  EXPECT_FLOAT_EQ(view->ViewCanvasGroup()->alpha, 0);
  manager->CloseView<HomeView>();  // hidden: ignored
  EXPECT_EQ(view->closeCount, 1);
  engine.Step(0);

  HomeView* again = nullptr;
  // The callback runs inside this call because nothing has to be loaded, which is why its result
  // can be checked on the next line without stepping frames.
  manager->ShowView<HomeView>(ViewMgr::Callback<HomeView>([&](HomeView* shown) { again = shown; }));
  EXPECT_EQ(again, view) << "the live object answers at once";
  EXPECT_EQ(view->initCount, 1);
  EXPECT_EQ(view->showCount, 2);
  EXPECT_TRUE(manager->IsViewShow<HomeView>());
}

// Pins the duration from both sides: after seven steps of 0.1 s the opening still plays, and the
// eighth ends it. The scale starts at 0.95 and has to finish at 1 on all axes.
TEST_F(ViewTest, ShakeOpeningLastsEightTenthsOfASecond) {
  ViewMgr* manager = MakeManager();
  ShakeView* view = Open<ShakeView>(manager);
  ASSERT_NE(view, nullptr);
  auto* rect = RectTransform::Of(view->GetGameObject());
  ExpectScale(rect, {0.95f, 0.95f, 0.95f});
  engine.RunFrames(7, 0.1f);
  EXPECT_TRUE(view->IsPlayingAnimation());
  engine.Step(0.1f);
  EXPECT_FALSE(view->IsPlayingAnimation());
  ExpectScale(rect, {1, 1, 1});
}

TEST_F(ViewTest, ScaleCloseLastsSixTenthsAndLeavesTheRootAtScaleOne) {
  ViewMgr* manager = MakeManager();
  ScaleView* view = Open<ScaleView>(manager);
  ASSERT_NE(view, nullptr);
  EXPECT_LT(RectTransform::Of(view->GetGameObject())->localScale.x, 1) << "the Scale preset of the presets asset";
  // Waits for the end instead of counting steps, because this test fixes the closing time and not
  // the opening time. A close during the opening would be ignored.
  ASSERT_TRUE(Animated([&] { return !view->IsPlayingAnimation(); }));
  auto* rect = RectTransform::Of(view->GetGameObject());
  ExpectScale(rect, {1, 1, 1});

  manager->CloseView<ScaleView>();
  // Five steps make 0.5 s, with the root visibly shrunk and the animation still running; the sixth
  // reaches 0.6 s and hides the screen.
  engine.RunFrames(5, 0.1f);
  EXPECT_TRUE(view->IsPlayingAnimation());
  EXPECT_LT(rect->localScale.x, 1);
  engine.Step(0.1f);
  EXPECT_FALSE(view->IsActived());
  // The root returns to scale 1 once hidden. Without that, the kept object would carry its
  // shrunken scale into the next opening.
  ExpectScale(rect, {1, 1, 1});
  EXPECT_EQ(manager->GetView<ScaleView>(), view) << "kept";
}

// The panel rests at (10, 20) and the opening starts it at (10, 320), 300 units higher, moving y
// alone. The screen's own root must stay where it was throughout.
TEST_F(ViewTest, MoveFadeAnimatesOnlyThePanelAndBringsItBack) {
  ViewMgr* manager = MakeManager();
  PanelView* view = Open<PanelView>(manager);
  ASSERT_NE(view, nullptr);
  RectTransform* panel = view->PanelAnimRoot.Get();
  ASSERT_NE(panel, nullptr) << "set from the layout and pointed into the copy";
  // The panel has to be a child of this very screen. A reference still pointing into the source
  // layout would animate the wrong object.
  EXPECT_EQ(panel->GetGameObject()->Parent(), view->GetGameObject());
  auto* own = RectTransform::Of(view->GetGameObject());
  Vector2 ownStart = own->anchoredPosition;
  EXPECT_EQ(panel->anchoredPosition, Vector2(10, 320));

  engine.RunFrames(3, 0.1f);
  EXPECT_FALSE(view->IsPlayingAnimation());
  EXPECT_NEAR(panel->anchoredPosition.y, 20, kEps);
  EXPECT_FLOAT_EQ(view->ViewCanvasGroup()->alpha, 1);

  manager->CloseView<PanelView>();
  engine.RunFrames(2, 0.1f);
  EXPECT_GT(panel->anchoredPosition.y, 20);
  engine.Step(0.1f);
  EXPECT_FALSE(view->IsActived());
  // The close moves the panel upwards, yet after hiding it is exactly at its rest position again,
  // ready to serve as the base of the next opening.
  EXPECT_EQ(panel->anchoredPosition, Vector2(10, 20));
  EXPECT_EQ(own->anchoredPosition, ownStart);

  manager->ShowView<PanelView>();  // starts from the same place again
  // If the close had left the panel displaced, the 300 units would be added to the wrong base and
  // this start would drift with each reopening.
  EXPECT_EQ(panel->anchoredPosition, Vector2(10, 320));
}

TEST_F(ViewTest, TheBackKeyClosesTheTopScreenAndTheScreenBelowIsReportedAgain) {
  ViewMgr* manager = MakeManager();
  HomeView* home = Open<HomeView>(manager);
  FadeView* fade = Open<FadeView>(manager);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(fade, nullptr);
  engine.RunFrames(3, 0.1f);
  // The stack lists screens from bottom to top, so the last entry is the one the back key acts on.
  EXPECT_EQ(manager->ShowViewStack(), (std::vector<ViewBase*>{home, fade}));

  engine::InputInjector::Back();
  // The injected key is handled during a frame. The zero step delivers it without advancing the
  // fade, so the close has begun but FadeView leaves the stack only after the three steps below.
  engine.Step(0);
  EXPECT_EQ(fade->closeCount, 1);
  EXPECT_EQ(home->closeCount, 0);
  EXPECT_TRUE(log.Contains("FadeView 点击了返回键，执行后退操作"));
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(manager->ShowViewStack(), (std::vector<ViewBase*>{home}));
  // The third report comes from HomeView being uncovered. It was not shown again, so its report
  // depends on the closing of the screen above it.
  EXPECT_EQ(Analytics::ScreenReports(), (std::vector<Analytics::ScreenReport>{
                                            {"HomeView", "HomeView"}, {"FadeView", "FadeView"}, {"HomeView", "HomeView"}}));

  // The switch is static and so shared by all managers. While it is set, the key press is logged
  // and HomeView stays open, even though it is on top of the stack.
  ViewMgr::disableBack = true;
  engine::InputInjector::Back();
  engine.Step(0);
  EXPECT_EQ(home->closeCount, 0);
  EXPECT_TRUE(log.Contains("disableBack true，禁用了后退键处理"));
}

// The object is named TipView although its class is ToastView, so the name comes from the
// registration. With the stack empty, the back key finds nothing to close and the tip stays
// visible.
TEST_F(ViewTest, TipViewNeverReachesTheBackStackNorTheScreenReports) {
  ViewMgr* manager = MakeManager();
  ToastView* tip = Open<ToastView>(manager);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetGameObject()->Name(), "TipView");
  EXPECT_TRUE(manager->ShowViewStack().empty());
  EXPECT_TRUE(Analytics::ScreenReports().empty());
  engine::InputInjector::Back();
  engine.Step(0);
  EXPECT_EQ(tip->closeCount, 0);
  EXPECT_TRUE(manager->IsViewShow<ToastView>());
}

// Showing a live, visible screen pushes it again without a second OnShow. The stack goes from
// [home, scale, home] to [home, scale] when HomeView closes, and then to empty when ScaleView
// closes, because the entry left underneath refers to a hidden screen.
TEST_F(ViewTest, OpeningAShownScreenStacksItTwiceAndTheStaleEntryGoesOnceOnTop) {
  ViewMgr* manager = MakeManager();
  HomeView* home = Open<HomeView>(manager);
  ScaleView* scale = Open<ScaleView>(manager);
  int callbacks = 0;
  manager->ShowView<HomeView>(ViewMgr::Callback<HomeView>([&](HomeView*) { ++callbacks; }));
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(home->showCount, 1);
  EXPECT_EQ(manager->ShowViewStack(), (std::vector<ViewBase*>{home, scale, home}));

  manager->CloseView<HomeView>();  // None: ends at once and pops the top entry
  EXPECT_EQ(manager->ShowViewStack(), (std::vector<ViewBase*>{home, scale}));
  // ScaleView may still be opening here, and a close would then be ignored, so the opening has to
  // finish first.
  ASSERT_TRUE(Animated([&] { return !scale->IsPlayingAnimation(); }));
  manager->CloseView<ScaleView>();
  engine.RunFrames(6, 0.1f);
  EXPECT_TRUE(manager->ShowViewStack().empty()) << "the closed HomeView below was dropped";
}

// Both requests are made before the first load completes. Which of the two callbacks runs is left
// open; the test fixes their sum at one, along with one object, one OnShow and one stack entry.
TEST_F(ViewTest, OverlappingRequestsForANewScreenCreateOneObject) {
  ViewMgr* manager = MakeManager();
  int first = 0;
  int second = 0;
  manager->ShowView<HomeView>(ViewMgr::Callback<HomeView>([&](HomeView*) { ++first; }));
  manager->ShowView<HomeView>(ViewMgr::Callback<HomeView>([&](HomeView*) { ++second; }));
  ASSERT_TRUE(Until([&] { return manager->GetView<HomeView>() != nullptr; }));
  // Seeing the first object is not enough. Draining the workers and running further frames gives
  // the other request time to complete, so that a duplicate would be visible in the child count.
  engine.DrainWorkers();
  engine.RunFrames(3, 0);
  EXPECT_EQ(first + second, 1);
  EXPECT_EQ(manager->LayerRoot(EViewLayer::FixedLayer)->GetGameObject()->ChildCount(), 1);
  EXPECT_EQ(manager->GetView<HomeView>()->showCount, 1);
  EXPECT_EQ(manager->ShowViewStack().size(), 1u);
}

// Later siblings are drawn over earlier ones, so the sibling index is the drawing order. The cache
// layer has index 7, in front of the others, and is hidden by being inactive.
TEST_F(ViewTest, LayersAreDrawnInDeclarationOrderWithTheCacheOutOfSight) {
  ViewMgr* manager = MakeManager();
  const EViewLayer order[] = {EViewLayer::BackgroundLayer, EViewLayer::FixedLayer,      EViewLayer::LevelLayer,
                              EViewLayer::PopLayer,        EViewLayer::TutorialLayer,   EViewLayer::TransitionLayer,
                              EViewLayer::TipLayer,        EViewLayer::CacheLayer};
  for (int i = 0; i < 8; ++i) {
    RectTransform* root = manager->LayerRoot(order[i]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGameObject()->GetSiblingIndex(), i);
  }
  EXPECT_FALSE(manager->LayerRoot(EViewLayer::CacheLayer)->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(manager->LayerRoot(EViewLayer::TipLayer)->GetGameObject()->ActiveSelf());
}

// Two screens load and one asset is missing. The failed one must still count as done, otherwise
// IsCacheFinish would stay false and anything waiting for it would wait forever.
TEST_F(ViewTest, PreCreationHoldsScreensReadyAndFinishesWhenAnAssetFails) {
  ViewMgr::RegisterViewClass<FirstCachedView>(
      "Tests.FirstCachedView", FirstCachedView::Declared("Views/Cached/FirstCachedView", true));
  ViewMgr::RegisterViewClass<LostView>("LostView", LostView::Declared("Views/Missing", true));
  ViewMgr::RegisterViewClass<SecondCachedView>(
      "SecondCachedView", SecondCachedView::Declared("Views/SecondCachedView", true));
  // The classes have to be registered before this line, because the manager counts the screens to
  // pre-create while it is being made.
  ViewMgr* manager = MakeManager();
  EXPECT_TRUE(log.Contains("view cacheCount:3"));
  EXPECT_FALSE(manager->IsCacheFinish());
  ASSERT_TRUE(Until([&] { return manager->IsCacheFinish(); }));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "view cache finish!!!"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LostView界面资源加载异常"));
  EXPECT_EQ(FirebaseExtension::PendingCount(), 1u) << "reported to crash reporting";

  // A screen in the cache is loaded but not yet opened: OnInit has not run and GetView does not
  // find it, so CachedView is the way to reach it here.
  auto* cached = dynamic_cast<FirstCachedView*>(manager->CachedView(typeid(FirstCachedView)));
  ASSERT_NE(cached, nullptr);
  EXPECT_NE(manager->CachedView(typeid(SecondCachedView)), nullptr);
  EXPECT_EQ(cached->initCount, 0);
  EXPECT_NE(cached->GetGameObject()->Name(), "Tests.FirstCachedView") << "named only when handed out";
  EXPECT_EQ(manager->GetView<FirstCachedView>(), nullptr);

  manager->ShowView<FirstCachedView>();  // from the cache: at once, no load
  EXPECT_EQ(manager->GetView<FirstCachedView>(), cached);
  EXPECT_EQ(cached->initCount, 1);
  EXPECT_EQ(cached->GetGameObject()->Name(), "Tests.FirstCachedView");
  EXPECT_EQ(cached->GetGameObject()->Parent(), manager->LayerRoot(EViewLayer::FixedLayer)->GetGameObject());
  // Showing the screen moves it out of the cache, so the same object cannot be handed out a second
  // time.
  EXPECT_EQ(manager->CachedView(typeid(FirstCachedView)), nullptr);
  // The report uses the part of the registered name after the dot, while the game object keeps the
  // full Tests.FirstCachedView.
  EXPECT_EQ(Analytics::ScreenReports().back(), (Analytics::ScreenReport{"FirstCachedView", "FirstCachedView"}));
}

TEST_F(ViewTest, PreCreationWithNothingToCacheFinishesAtOnce) {
  ViewMgr* manager = MakeManager();
  EXPECT_TRUE(manager->IsCacheFinish());
  EXPECT_TRUE(log.Contains("view cacheCount:0"));
  EXPECT_TRUE(log.Contains("view cache finish!!!"));
}

// Covers two failures of loading, a missing asset and an asset whose object lacks the view
// component. Both are logged and leave no view, stack entry or callback, in contrast to an
// unregistered class, which throws.
TEST_F(ViewTest, AScreenThatCannotLoadDoesNotOpenAndAnUndeclaredClassIsALookupError) {
  ViewMgr::RegisterViewClass<LostView>("LostView", LostView::Declared("Views/Missing"));
  ViewMgr::RegisterViewClass<SecondCachedView>("SecondCachedView", SecondCachedView::Declared("Views/Plain"));
  ViewMgr* manager = MakeManager();
  int callbacks = 0;
  manager->ShowView<LostView>(ViewMgr::Callback<LostView>([&](LostView*) { ++callbacks; }));
  manager->ShowView<SecondCachedView>(ViewMgr::Callback<SecondCachedView>([&](SecondCachedView*) { ++callbacks; }));
  // Both loads are asynchronous, so they have to be driven to their end before the zero counts
  // mean anything.
  engine.DrainWorkers();
  engine.RunFrames(5, 0);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(manager->GetView<LostView>(), nullptr);
  EXPECT_EQ(manager->GetView<SecondCachedView>(), nullptr);
  EXPECT_TRUE(log.Contains("LostView界面资源加载异常"));
  EXPECT_TRUE(log.Contains("SecondCachedView 创建的对象上没有 ViewBase 组件"));
  EXPECT_TRUE(manager->ShowViewStack().empty());

  ViewMgr::ClearViewClasses();
  auto* fresh = engine::GameObject::Create("Other")->AddComponent<ViewMgr>();
  fresh->InitViewMgr();
  // The lookup of the class happens inside the call, so the exception reaches the caller directly
  // and not from a later frame.
  EXPECT_THROW(fresh->ShowView<FadeView>(), std::out_of_range);
}

// ShowViewByType replaces the stored close action even when it is given an empty one, and turns an
// exception from the screen into a crash report and a log line.
TEST_F(ViewTest, ShowViewByTypeReportsFailuresInsteadOfThrowingAndAlwaysSetsTheCloseAction) {
  ViewMgr* manager = MakeManager();
  HomeView* home = Open<HomeView>(manager);
  ASSERT_NE(home, nullptr);
  manager->CloseView<HomeView>();
  int closed = 0;
  home->SetCloseAction([&] { ++closed; });
  manager->ShowViewByType(typeid(HomeView), {});
  manager->CloseView<HomeView>();
  EXPECT_EQ(closed, 0) << "an absent close action clears the screen's";

  // Reports wait in a pending list until this call, and the check below looks at delivered ones.
  FirebaseExtension::Enable();
  home->onShow = [] { throw std::runtime_error("broken show"); };
  EXPECT_NO_THROW(manager->ShowViewByType(typeid(HomeView), [&] { ++closed; }));
  auto& crashlytics = platform::firebase::Crashlytics::Instance();
  ASSERT_EQ(crashlytics.DeliveredReports().size(), 1u);
  bool logged = false;
  for (const auto& line : crashlytics.LogLines()) logged = logged || line.find("Open HomeView Error broken show") != std::string::npos;
  EXPECT_TRUE(logged);

  // The screen has to be closed first. Showing one that is already visible skips OnShow, so the
  // throwing hook would not run.
  manager->CloseView<HomeView>();
  EXPECT_THROW(manager->ShowView<HomeView>(), std::runtime_error) << "ShowView lets it through";
}

// Runs without the fixture, so it resets the global analytics state itself at both ends. Of the
// four screen calls, the last alone comes after the init with both names filled in.
TEST(AnalyticsScreens, NothingIsReportedBeforeInitOrWithAnEmptyName) {
  Analytics::Reset();
  Analytics::SetCurrentScreen("home", "MainView");
  Analytics::InitAnalytics();
  Analytics::SetCurrentScreen("", "AcceptanceLoadingView");
  Analytics::SetCurrentScreen("home", "");
  Analytics::SetCurrentScreen("home", "MainView");
  EXPECT_EQ(Analytics::ScreenReports(), (std::vector<Analytics::ScreenReport>{{"home", "MainView"}}));
  Analytics::Reset();
}

}  // namespace
}  // namespace game::testing
