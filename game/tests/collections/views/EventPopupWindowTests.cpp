// [EventPopupWindow] the event's pop-up on the home screen: its three refusals, once per run on
// the next home showing at level 31, never with events switched off remotely; its picture, text and
// time left; closing and entering with their analytics, and input off until the event screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/tests/FrameworkStart.h"
#include "game/tests/collections/views/EventScreenFixture.h"
#include "platform/crashlytics/Crashlytics.h"

namespace game {
namespace {

using NewEvent::EventPopupWindow;

// Brings up the home screen and sees whether the event's pop-up comes with it. ShowHome and
// LeaveHome give the pop-up its turn, since it is the home showing that opens it, and a test that
// wants a second turn must leave home first. Last and Reported read the analytics and the
// delivered crash reports that the pop-up leaves behind. IsReady is also tested alone, because the
// home screen applies a further condition of its own.
class EventPopupWindowTest : public testing::EventScreenTest {
 protected:
  // The home screen shown with its pop-up turn; the pop-up when one opened.
  EventPopupWindow* ShowHome() {
    views->ShowView<MainView>();
    FramesUntil([&] { return views->IsViewShow<MainView>(); });
    // The pop-up opens some time after the home screen is up, so null means that none came within
    // this half second.
    Seconds(0.5f);
    return views->IsViewShow<EventPopupWindow>() ? views->GetView<EventPopupWindow>() : nullptr;
  }
  void LeaveHome() {
    views->CloseView<MainView>();
    FramesUntil([&] { return !views->IsViewShow<MainView>(); });
  }
  static const Analytics::EventReport* Last(const std::string& name) {
    const auto& reports = Analytics::EventReports();
    // Searches from the newest report back, so an earlier one of the same name does not hide the
    // latest.
    auto it = std::find_if(reports.rbegin(), reports.rend(), [&](const auto& r) { return r.name == name; });
    return it == reports.rend() ? nullptr : &*it;
  }
  static bool Reported(const std::string& part) {
    for (const auto& report : platform::firebase::Crashlytics::Instance().DeliveredReports())
      if (report.message.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(EventPopupWindowTest, IsReadyRefusesInOrderWithItsWarnings) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool ready;
    const char* warning;
  };
  // The cases build on one another and must keep their order: no event, event without its bundle,
  // bundle loaded at level 30, level 31, then all cards collected.
  const Case cases[] = {
      {"no event", [] {}, false, "活动资源未准备好，不显示活动弹窗"},
      {"bundle not loaded", [&] { StartEvent({}, Postcards(), kEvent, false); }, false, "活动资源未准备好，不显示活动弹窗"},
      {"ready at level 30", [&] { LoadEvent(); SetLevel(30); }, false, "关卡没达到活动开启条件，不显示活动弹窗"},
      {"ready at level 31", [] { SetLevel(31); }, true, nullptr},
      {"all three postcards", [] {
         // One record for each of the three default postcards is what makes the event complete.
         for (int card = 1; card <= 3; ++card)
           EventGameData::Instance().eventPostcardCollectionInformation[kEvent].push_back({card, "2024.3.5"});
       }, false, "活动已经完成，不显示活动弹窗"},
  };
  for (const Case& c : cases) {
    c.arrange();
    // Cleared after arranging and before asking. The first two cases share a warning, so the
    // second could otherwise pass on the first one's log line.
    logs.clear();
    EXPECT_EQ(EventPopupWindow::IsReady(), c.ready) << c.name;
    // The ready case has no warning to look for and checks only the returned value.
    if (c.warning) EXPECT_NE(logs.find(c.warning), std::string::npos) << c.name;
  }
}

TEST_F(EventPopupWindowTest, ShowsOnceARunOnTheNextHomeShowingWithTheEventsPictureTextAndTimeLeft) {
  StartEvent(WritePictures(4));
  EventPopupWindow* popup = ShowHome();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->desText->text, "The Spring Garden event is here! Find the differences to collect postcards.");
  ASSERT_NE(popup->image->sprite, nullptr) << "the bundle's guide picture";
  // 300 is the width StartEvent gives the guide picture.
  EXPECT_EQ(popup->image->sprite->GetTexture()->Width(), 300);
  // From 5 March 17:08 to 10 March 00:00 is 4 days, 6 hours and 52 minutes. The hours are rounded
  // up to 7, and the trailing space is part of the text.
  EXPECT_EQ(popup->timeText->text, "4d 7h ") << "to 10 March from 5 March 17:08";
  ASSERT_NE(Last("event_intro_show"), nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_intro_show"), "item_category"), kEvent);

  popup->closeButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventPopupWindow>(); }));
  ASSERT_NE(Last("event_intro_vanish"), nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_intro_vanish"), "item_name"), "close");
  // Home has to close and show again, as a new showing is what would give the pop-up another turn.
  LeaveHome();
  EXPECT_EQ(ShowHome(), nullptr) << "once per run of the app";
}

TEST_F(EventPopupWindowTest, NotAtTheOpeningLevelNorWithEventsSwitchedOffRemotely) {
  StartEvent(WritePictures(4));
  SetLevel(30);
  EXPECT_EQ(ShowHome(), nullptr);
  LeaveHome();
  // Back at a sufficient level, so that the remote switch is the only thing left to refuse.
  SetLevel(31);
  // Starts from the fixture's own values so that the difficulty bands stay as they were and only
  // the switches are added.
  std::map<std::string, std::string> values = RemoteValues();
  values["function_remote_config"] = R"({"isOpenAtlasSystem":true,"isOpenEvent":false,"isOpenTask":true})";
  Remote(values);
  // IsReady does not look at the remote switch. The refusal that follows comes from the home
  // screen's side.
  EXPECT_TRUE(EventPopupWindow::IsReady());
  EXPECT_EQ(ShowHome(), nullptr);
}

TEST_F(EventPopupWindowTest, EnteringOpensTheEventScreenClosesThePopUpAndGivesTheHomeScreenBackItsInput) {
  StartEvent(WritePictures(4));
  EventPopupWindow* popup = ShowHome();
  ASSERT_NE(popup, nullptr);
  // Fetched before the tap, so its input can be checked once the pop-up has gone.
  MainView* home = views->GetView<MainView>();
  // The event screen is kept ready, so it opens within the tap, which the pop-up's and the home
  // screen's input are off for.
  popup->enterButton->onClick.Invoke();
  ASSERT_NE(Last("event_intro_vanish"), nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_intro_vanish"), "item_name"), "continue");
  ASSERT_NE(Last("event_imp"), nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_imp"), "item_name"), "popup");
  EXPECT_EQ(Analytics::ParameterOf(*Last("event_imp"), "item_category"), kEvent);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<NewEvent::EventView>(); }));
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<EventPopupWindow>(); }));
  // Without its input restored, the home screen would ignore taps after the event screen is
  // closed.
  EXPECT_TRUE(home->ViewCanvasGroup()->blocksRaycasts);
}

TEST_F(EventPopupWindowTest, AMissingGuidePictureIsReportedAndThePopUpStillShows) {
  testing::StartFramework();
  // Only the guide sprite is left out of the bundle. The title still loads, so the description can
  // be filled.
  StartEvent(WritePictures(4), Postcards(), kEvent, true, /*guide=*/false);
  EventPopupWindow* popup = ShowHome();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->desText->text.empty());
  // The report is delivered some frames later, so it is polled for and not checked at once.
  ASSERT_TRUE(FramesUntil([] { return Reported("get sprite 1 is null"); }, 120));
}

}  // namespace
}  // namespace game
