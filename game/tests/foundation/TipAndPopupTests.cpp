// [TipView] the staged help panel; [Popup] the home-screen pop-up scheduler and its day record.
#include <gtest/gtest.h>

#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/PopupWindowsMgr.h"
#include "game/foundation/TipViewBase.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/tests/ViewFixture.h"

namespace game {
namespace {

// Kept when closed (its declaration says so), so the test can look at it afterwards.
class TestTipView : public engine::Behaviour<TestTipView, TipViewBase> {};

// Replaces step 2 and ends the chain there.
class StoppingTipView : public engine::Behaviour<StoppingTipView, TipViewBase> {
 public:
  int secondRuns = 0;
  // Counts the call and does nothing more. Of the seven steps two have then left the queue, so
  // five stay in it for good.
  void ActionShowSecond() override { ++secondRuns; }
};

// The single %s takes the component type through snprintf, so another percent sign in this text
// would be read as a conversion. Each "ref" names a child by its "name"; renaming a child means
// changing its ref too.
const char* kTipLayout = R"({"version": 1, "root": {"name": "Tip",
  "components": [{"type": "%s", "image1": {"ref": "I1"}, "image2": {"ref": "I2"}, "image3": {"ref": "I3"},
    "arrow1": {"ref": "A1"}, "arrow2": {"ref": "A2"}, "text1": {"ref": "T1"}, "text2": {"ref": "T2"},
    "text3": {"ref": "T3"}, "textTitle": {"ref": "Title"}, "textBottom": {"ref": "Bottom"}, "button": {"ref": "Close"}}],
  "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "How to play"}]},
    {"name": "I1", "components": [{"type": "Image"}]}, {"name": "T1", "components": [{"type": "Text"}]},
    {"name": "A1", "components": [{"type": "Image"}]},
    {"name": "I2", "components": [{"type": "Image"}]}, {"name": "T2", "components": [{"type": "Text"}]},
    {"name": "A2", "components": [{"type": "Image"}]},
    {"name": "I3", "components": [{"type": "Image"}]}, {"name": "T3", "components": [{"type": "Text"}]},
    {"name": "Bottom", "components": [{"type": "Text"}]},
    {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"}]}]}})";

// Puts two tip views on the same layout, with the real view manager opening them. Layouts,
// catalogue and class registrations are all in place before the manager is made.
class TipViewTest : public testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    for (const char* type : {"TestTipView", "StoppingTipView"}) {
      char buffer[4096];
      // snprintf cuts text at the buffer's size without failing, so a layout grown beyond 4095
      // characters would be written as broken JSON.
      std::snprintf(buffer, sizeof buffer, kTipLayout, type);
      Write(std::string("Views/") + type + ".layout", buffer);
    }
    // The keys must equal the ViewAssetKey values registered below, and the paths must equal the
    // files written in the loop above. The default catalogue is reset after this write so that it
    // does not go on with earlier entries.
    Write("catalogue/effects-tests.json", R"({"entries": [
        {"key": "Views/TestTipView", "path": "Views/TestTipView.layout", "type": "layout"},
        {"key": "Views/StoppingTipView", "path": "Views/StoppingTipView.layout", "type": "layout"}]})");
    engine::AssetCatalogue::ResetDefault();
    // DontDestroy lets the closing test go on reading the view's images and texts after its button
    // has closed it.
    ViewMgr::RegisterViewClass<TestTipView>("TestTipView", {.ViewAssetKey = "Views/TestTipView",
                                                            .ViewLayer = EViewLayer::TipLayer, .DontDestroy = true});
    ViewMgr::RegisterViewClass<StoppingTipView>(
        "StoppingTipView", {.ViewAssetKey = "Views/StoppingTipView", .ViewName = "", .ViewLayer = EViewLayer::TipLayer});
    manager = MakeManager();
  }
  static float ScaleOf(const engine::Ref<engine::Image>& image) {
    return engine::RectTransform::Of(image->GetGameObject())->localScale.x;
  }
  static float ScaleOf(const engine::Ref<engine::Text>& text) {
    return engine::RectTransform::Of(text->GetGameObject())->localScale.x;
  }
  // Steps whole frames of 25 ms. Adding 0.5 before the cast rounds to the nearest count, so a
  // quotient that comes out just under 13 for 0.325 s still gives 13 frames.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / 0.025f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Step(0.025f);
  }
  ViewMgr* manager = nullptr;
};

// Seven steps of 0.325 s make 2.275 s. The runs below add up to exactly that: 13 + 13 + 63 + 2 =
// 91 frames of 25 ms.
TEST_F(TipViewTest, RevealsItsSevenStepsOneAfterAnotherIn2275Milliseconds) {
  TestTipView* tip = Open<TestTipView>(manager);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->ViewLayer(), EViewLayer::TipLayer);
  EXPECT_EQ(ScaleOf(tip->textTitle), 0);
  EXPECT_EQ(ScaleOf(tip->image1), 0);
  EXPECT_EQ(tip->text1->color.a, 0);
  EXPECT_EQ(tip->_queueShowGraduallyActions.size(), 6u);  // the first step is running
  Run(0.325f);
  EXPECT_FLOAT_EQ(ScaleOf(tip->textTitle), 1);
  EXPECT_EQ(ScaleOf(tip->image1), 0);
  Run(0.325f);
  EXPECT_FLOAT_EQ(ScaleOf(tip->image1), 1);
  EXPECT_EQ(tip->text1->color, engine::Color::White());
  EXPECT_EQ(ScaleOf(tip->arrow1), 0);
  // Stops at 2.225 s, two frames before the end, so the bottom text is caught while it is still
  // growing.
  Run(2.275f - 0.65f - 0.05f);
  EXPECT_LT(ScaleOf(tip->textBottom), 1);
  EXPECT_GT(ScaleOf(tip->textBottom), 0);
  Run(0.05f);
  EXPECT_FLOAT_EQ(ScaleOf(tip->textBottom), 1);
  EXPECT_EQ(tip->text3->color, engine::Color::White());
  EXPECT_TRUE(tip->_queueShowGraduallyActions.empty());
  tip->PlayQueueAction();  // nothing left: harmless
}

// Step 3 runs from 0.65 s to 0.975 s, so at 0.75 s the first arrow is partly grown. Closing has to
// stop that running growth as well as the steps still queued.
TEST_F(TipViewTest, ClosingDuringStepThreeStartsNoFurtherStepAndReopeningStartsAgain) {
  TestTipView* tip = Open<TestTipView>(manager);
  ASSERT_NE(tip, nullptr);
  Run(0.65f + 0.1f);  // inside step 3
  // Kept for comparison: if the growth went on after closing, the arrow's scale would have moved
  // away from this value.
  const float arrow = ScaleOf(tip->arrow1);
  EXPECT_GT(arrow, 0);
  EXPECT_LT(arrow, 1);
  tip->button->onClick.Invoke();
  EXPECT_TRUE(tip->_queueShowGraduallyActions.empty());
  // Longer than the whole 2.275 s sequence, so a step that survived the closing would have shown
  // its result by now.
  Run(3);
  EXPECT_FLOAT_EQ(ScaleOf(tip->arrow1), arrow);
  EXPECT_EQ(ScaleOf(tip->image2), 0);
  EXPECT_EQ(tip->text2->color.a, 0);

  // The title had reached full size in the first run, so a scale of 0 here shows that opening puts
  // the parts back to their starting state.
  tip = Open<TestTipView>(manager);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(ScaleOf(tip->textTitle), 0);
  EXPECT_EQ(ScaleOf(tip->arrow1), 0);
  // 2.3 s is 92 frames, one more than the 91 that a complete sequence takes.
  Run(2.3f);
  EXPECT_FLOAT_EQ(ScaleOf(tip->textBottom), 1);
}

TEST_F(TipViewTest, AReplacedStepThatDoesNotContinueEndsTheChain) {
  StoppingTipView* tip = Open<StoppingTipView>(manager);
  ASSERT_NE(tip, nullptr);
  // Long enough for all seven steps, so the arrow still at 0 means that step 3 was not started,
  // rather than not finished.
  Run(3);
  EXPECT_EQ(tip->secondRuns, 1);
  EXPECT_FLOAT_EQ(ScaleOf(tip->textTitle), 1);
  EXPECT_EQ(ScaleOf(tip->arrow1), 0);
  EXPECT_EQ(tip->_queueShowGraduallyActions.size(), 5u);
}

// A pop-up declared as the event introduction, its readiness controlled by the test.
class PopupBase : public PopupWindowsBaseView {
 protected:
  // Nothing to fill in: the tests look at whether a pop-up is open, its shown flag and what was
  // recorded about it.
  void OnInitView() override {}
};

class EventPopupWindow : public engine::Behaviour<EventPopupWindow, PopupBase> {
 public:
  // Static because IsReady is asked on the class, before a view exists. The value therefore
  // outlives a test, and the fixture's SetUp sets it again.
  static inline bool ready = true;
  // Counts how often readiness is asked for, which tells a pop-up that was skipped from one that
  // was asked and declined.
  static inline int readyCalls = 0;
  // An EveryTime pop-up is recorded in the scheduler's showTypeName, which goes when the scheduler
  // is destroyed; an EveryDay one goes into PopupWindowData and its file.
  static PopupWindowsAttribute PopupAttribute() { return {EViewShowOrder::First, ShowTypePopup::EveryTime}; }
  static bool IsReady() {
    ++readyCalls;
    return ready;
  }
};

class DailyPopup : public engine::Behaviour<DailyPopup, PopupBase> {
 public:
  static inline bool ready = true;
  static inline bool fail = false;
  static PopupWindowsAttribute PopupAttribute() { return {EViewShowOrder::Second, ShowTypePopup::EveryDay}; }
  static bool IsReady() {
    // The failing test searches the log for this message, so the two texts must stay the same.
    if (fail) throw std::runtime_error("not today");
    return ready;
  }
};

// Has the attribute but no IsReady, one of the two incomplete declarations that set-up reports.
class NoTestPopup : public engine::Behaviour<NoTestPopup, PopupBase> {
 public:
  static PopupWindowsAttribute PopupAttribute() { return {EViewShowOrder::Third, ShowTypePopup::None}; }
};

// The opposite case: IsReady is there but the attribute is missing.
class NoAttributePopup : public engine::Behaviour<NoAttributePopup, PopupBase> {
 public:
  static bool IsReady() { return true; }
};

class PopupTest : public testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The day record and the list of pop-up classes are static, so they are emptied here and again
    // in TearDown to keep tests independent of each other.
    PopupWindowData::ResetInstance();
    PopupWindowsMgr::ClearPopupClasses();
    EventPopupWindow::ready = true;
    EventPopupWindow::readyCalls = 0;
    // Off by default, so that a test of the event pop-up is not disturbed by the second one; tests
    // that need the daily pop-up switch it on.
    DailyPopup::ready = false;
    DailyPopup::fail = false;
    for (const char* type : {"EventPopupWindow", "DailyPopup"}) Write(std::string("Views/") + type + ".layout", ScreenLayout(type));
    Write("catalogue/effects-tests.json", R"({"entries": [
        {"key": "Views/NewEvent/EventPopupWindow", "path": "Views/EventPopupWindow.layout", "type": "layout"},
        {"key": "Views/DailyPopup", "path": "Views/DailyPopup.layout", "type": "layout"}]})");
    engine::AssetCatalogue::ResetDefault();
    ViewMgr::RegisterViewClass<EventPopupWindow>(
        "NewEvent.EventPopupWindow", {.ViewAssetKey = "Views/NewEvent/EventPopupWindow", .ViewName = "Popup"});
    ViewMgr::RegisterViewClass<DailyPopup>("DailyPopup", {.ViewAssetKey = "Views/DailyPopup", .ViewName = "Popup"});
    // Registered before the event pop-up although its show order is Second. The ordering test
    // would prove nothing if registration already gave the right order.
    PopupWindowsMgr::RegisterPopupClass<DailyPopup>("DailyPopup");
    PopupWindowsMgr::RegisterPopupClass<EventPopupWindow>("NewEvent.EventPopupWindow");
    views = MakeManager();
  }
  void TearDown() override {
    PopupWindowsMgr::ClearPopupClasses();
    PopupWindowData::ResetInstance();
    ViewTest::TearDown();
  }
  PopupWindowsMgr* Scheduler() {
    PopupWindowsMgr* scheduler = PopupWindowsMgr::Instance();
    engine.Step(0);  // started: set up
    return scheduler;
  }
  // The home screen asking, then the opened pop-up closed again.
  template <class T>
  bool HomeOpens(PopupWindowsMgr* scheduler) {
    // Waits for the closing as well, so the next visit does not find this pop-up still open. A
    // false result means that the whole waiting limit passed without the pop-up appearing.
    scheduler->TryShowView();
    bool shown = Until([&] { return views->IsViewShow<T>(); }, 10);
    if (shown) {
      views->CloseView<T>();
      Until([&] { return !views->IsViewShow<T>(); }, 10);
    }
    return shown;
  }
  ViewMgr* views = nullptr;
};

TEST_F(PopupTest, SetUpOrdersByShowOrderAndKeepsEachTest) {
  PopupWindowsMgr* scheduler = Scheduler();
  ASSERT_TRUE(scheduler->IsSetUp());
  ASSERT_EQ(scheduler->allType.size(), 2u);
  EXPECT_EQ(scheduler->allType[0], std::type_index(typeid(EventPopupWindow)));
  EXPECT_EQ(scheduler->allType[1], std::type_index(typeid(DailyPopup)));
  EXPECT_EQ(scheduler->allPopups[typeid(DailyPopup)], ShowTypePopup::EveryDay);
  EXPECT_EQ(scheduler->refAction.size(), 2u);
}

// The first visit asks IsReady and opens the pop-up. The two later visits find its name in
// showTypeName and do not ask again, so the count stays at 1.
TEST_F(PopupTest, TheEventIntroductionOpensOncePerRun) {
  PopupWindowsMgr* scheduler = Scheduler();
  EXPECT_TRUE(HomeOpens<EventPopupWindow>(scheduler));
  EXPECT_FALSE(HomeOpens<EventPopupWindow>(scheduler));
  EXPECT_FALSE(HomeOpens<EventPopupWindow>(scheduler));
  EXPECT_EQ(EventPopupWindow::readyCalls, 1);
  // Recorded under the bare class name, without the "NewEvent." that it was registered with.
  EXPECT_EQ(scheduler->showTypeName, std::vector<std::string>{"EventPopupWindow"});
  // Not kept over a restart: a new run may show it again.
  engine::Destroy(scheduler->GetGameObject());
  // Lets the destruction take effect before Instance() is asked for again, so that a fresh
  // scheduler with an empty list is set up.
  engine.Step(0);
  EXPECT_TRUE(HomeOpens<EventPopupWindow>(Scheduler()));
}

TEST_F(PopupTest, WithEventsSwitchedOffTheIntroductionIsNeitherShownNorRecordedAndNothingElseIsTried) {
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"function_remote_config", R"({"isOpenAtlasSystem": true, "isOpenEvent": false, "isOpenTask": true})"}});
  // Ready on purpose: its staying closed shows that the walk ends at the switched-off event pop-up
  // instead of passing on to the next one.
  DailyPopup::ready = true;
  PopupWindowsMgr* scheduler = Scheduler();
  scheduler->TryShowView();
  // The condition never holds, so this waits out the full limit and gives a wrongly started
  // opening time to appear.
  Until([] { return false; }, 5);
  EXPECT_FALSE(views->IsViewShow<EventPopupWindow>());
  EXPECT_FALSE(views->IsViewShow<DailyPopup>());
  EXPECT_TRUE(scheduler->showTypeName.empty());
  EXPECT_TRUE(PopupWindowData::Instance().TheDataShowViewName.empty());
}

TEST_F(PopupTest, ADailyPopupIsRememberedForTheLocalDayOnly) {
  // A pop-up that is not ready lets the walk pass on to the next, unlike the event pop-up when
  // events are switched off.
  EventPopupWindow::ready = false;
  DailyPopup::ready = true;
  EXPECT_TRUE(HomeOpens<DailyPopup>(Scheduler()));
  EXPECT_EQ(PopupWindowData::Instance().TheDataShowViewName, std::vector<std::string>{"DailyPopup"});
  // Kept in its file: after a restart on the same day it stays done.
  ASSERT_TRUE(engine::FileSystem::Exists(PopupWindowData::FilePath()));
  // Drops the record held in memory, so what the new scheduler finds can only come from the file.
  PopupWindowData::ResetInstance();
  engine::Destroy(PopupWindowsMgr::Instance()->GetGameObject());
  engine.Step(0);
  PopupWindowsMgr* scheduler = Scheduler();
  SetNow(2024, 3, 5, 23, 59, 0);
  EXPECT_FALSE(HomeOpens<DailyPopup>(scheduler));
  // The same day of the next month is another day.
  SetNow(2024, 4, 5, 9, 0, 0);
  EXPECT_TRUE(HomeOpens<DailyPopup>(scheduler));
  // The record carries the date it was made for, and the new day's visit has moved that date on to
  // April.
  EXPECT_EQ(PopupWindowData::Instance().SaveData.Month(), 4);
  EXPECT_FALSE(HomeOpens<DailyPopup>(scheduler));
  // Only 15 hours and one minute after 09:00 the day before: the calendar day decides, not 24
  // hours gone by.
  SetNow(2024, 4, 6, 0, 1, 0);
  EXPECT_TRUE(HomeOpens<DailyPopup>(scheduler));
}

TEST_F(PopupTest, AFailingTestIsReportedAndTheWalkGoesOn) {
  DailyPopup::fail = true;
  // Keeps the first pop-up from opening, so that the walk reaches the one that throws.
  EventPopupWindow::ready = false;
  PopupWindowsMgr* scheduler = Scheduler();
  auto reports = [] {
    // Adds waiting and delivered reports, so one report counts once whether or not it has been
    // sent on yet.
    return FirebaseExtension::PendingCount() + platform::firebase::Crashlytics::Instance().DeliveredReports().size();
  };
  // Compared as a difference, because reports from earlier tests may still be counted.
  const auto before = reports();
  scheduler->TryShowView();
  EXPECT_EQ(reports(), before + 1);
  EXPECT_TRUE(log.Contains("not today"));
}

TEST_F(PopupTest, MarkViewRecordsWithoutOpening) {
  PopupWindowsMgr* scheduler = Scheduler();
  PopupWindowData::Instance().Refresh();  // today's list, as the first home-screen visit makes it
  scheduler->MarkView<EventPopupWindow>();
  // Marking twice must leave a single entry in the list.
  scheduler->MarkView<EventPopupWindow>();
  scheduler->MarkView<DailyPopup>();
  EXPECT_EQ(scheduler->showTypeName, std::vector<std::string>{"EventPopupWindow"});
  EXPECT_EQ(PopupWindowData::Instance().TheDataShowViewName, std::vector<std::string>{"DailyPopup"});
  // Both pop-ups are now ready, so nothing but their marks keeps them closed.
  DailyPopup::ready = true;
  scheduler->TryShowView();
  Until([] { return false; }, 5);
  EXPECT_FALSE(views->IsViewShow<EventPopupWindow>());
  EXPECT_FALSE(views->IsViewShow<DailyPopup>());
}

// Set-up happens when a scheduler starts, so each bad declaration is registered first and then met
// by a scheduler of its own.
TEST_F(PopupTest, DeclarationsWithoutAttributeOrTestStopTheSetUp) {
  PopupWindowsMgr::RegisterPopupClass<NoAttributePopup>("Tests.NoAttributePopup");
  Scheduler();
  EXPECT_TRUE(log.Contains("Tests.NoAttributePopup没有PopupWindowsAttribute特性"));
  engine::Destroy(PopupWindowsMgr::Instance()->GetGameObject());
  engine.Step(0);
  // Without this the class lacking the attribute would still be registered and could stop the
  // second set-up before it came to the missing IsReady.
  PopupWindowsMgr::ClearPopupClasses();
  PopupWindowsMgr::RegisterPopupClass<NoTestPopup>("NoTestPopup");
  Scheduler();
  EXPECT_TRUE(log.Contains("NoTestPopup：没有 IsReady 的静态方法"));
}

TEST_F(PopupTest, TheOpeningArgumentsSetTheShownFlagAndAnOpeningByTypeLeavesItOff) {
  views->ShowView<EventPopupWindow>(PopupViewArgs{.isPopupShow = true});
  ASSERT_TRUE(Until([&] { return views->IsViewShow<EventPopupWindow>(); }));
  EXPECT_TRUE(views->GetView<EventPopupWindow>()->IsPopupShow);
  views->CloseView<EventPopupWindow>();
  Until([&] { return !views->IsViewShow<EventPopupWindow>(); });
  // Opened with empty arguments after an opening that had the flag on, which also shows that the
  // flag does not carry over.
  views->ShowViewByType(typeid(EventPopupWindow), {});
  ASSERT_TRUE(Until([&] { return views->IsViewShow<EventPopupWindow>(); }));
  EXPECT_FALSE(views->GetView<EventPopupWindow>()->IsPopupShow);
}

}  // namespace
}  // namespace game
