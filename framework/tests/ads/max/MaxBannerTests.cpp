// [MaxBanner] the MAX banner over a scripted mediation SDK: every load sets the banner up afresh,
// show and hide drive its refresh, the displayed and hidden events come once per banner life,
// dispose works in every state and starts a new life.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxBanner.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::ads {
namespace {

using testing::RecordingObserver;
using testing::ScriptedMediationSdk;
using Calls = std::vector<std::string>;

// Drives a MaxBanner over a scripted SDK and checks three records: the commands the banner sends,
// the events its observer hears and the lines it logs. A load stays unanswered until the test
// raises a callback through network.Banner, so each state is reached by hand. TakeCalls empties
// the command record as it reads it, so each comparison covers only what was sent since the last
// one. The network, relay, observer and log belong to the fixture and are shared by every banner a
// test makes.
class MaxBannerTest : public testing::AdsTest {
 protected:
  std::shared_ptr<MaxBanner> Make(const std::string& id = "b1") {
    // The one id fills both fields of AdUnitId, so Make("") leaves no other text the banner could
    // fall back on. The observer goes in through the constructor.
    return std::make_shared<MaxBanner>(AdUnitId{id, id}, std::nullopt, nullptr, observer, network, relay);
  }
  // Result is read without Await, which relies on GetState being complete when it returns.
  static AdState State(MaxBanner& unit) { return unit.GetState().Result(); }
  static platform::adnetwork::AdInfo Ad(const std::string& id = "b1", std::string creative = "c-1") {
    auto ad = ScriptedMediationSdk::Ad(id, std::move(creative));
    ad.format = "BANNER";
    return ad;
  }
  void Loaded(const std::string& id = "b1", std::string creative = "c-1") {
    network.Banner([&](auto& c) { c.onLoaded(id, Ad(id, creative)); });
  }
  Calls TakeCalls() {
    // The copy comes before the clear; the other way round every caller would compare against an
    // empty list.
    Calls calls = network.Calls();
    network.calls.clear();
    return calls;
  }
  // The unit's events so far, in order, without the framework's request callbacks.
  Calls Events() {
    Calls events;
    // rfind with position 0 matches only at the start of the text: "OnAdLoaded" is kept,
    // "OnRefreshState" is dropped.
    for (const std::string& callback : observer->Callbacks())
      if (callback.rfind("OnAd", 0) == 0) events.push_back(callback);
    return events;
  }

  ScriptedMediationSdk network;
  std::shared_ptr<MaxImpressionRelay> relay = std::make_shared<MaxImpressionRelay>();
  std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
  engine::LogCapture log;
};

TEST_F(MaxBannerTest, EveryLoadSetsTheBannerUpAfreshAndIsNeverRefused) {
  auto unit = Make();
  // The order counts: the banner is created and configured and its refresh stopped before the load
  // goes out. The same six commands are expected from each load below, whatever the state.
  const Calls setUp{"create banner b1 bottom", "banner extra b1 adaptive_banner=false",
                    "banner extra b1 allow_pause_auto_refresh_immediately=true", "banner colour b1 black",
                    "stop refresh b1", "load BANNER b1"};
  EXPECT_EQ(Await(unit->Load()), AdCause::Success);
  EXPECT_EQ(State(*unit), AdState::Loading);
  EXPECT_EQ(TakeCalls(), setUp);
  EXPECT_EQ(Await(unit->Load()), AdCause::Success) << "while loading";
  EXPECT_EQ(TakeCalls(), setUp);
  Loaded();
  EXPECT_EQ(State(*unit), AdState::Loaded);
  EXPECT_EQ(Await(unit->Load()), AdCause::Success) << "while loaded";
  EXPECT_EQ(TakeCalls(), setUp);
  // This answers the third load, which was asked for while an ad was already loaded. The message
  // "No fill" is what ends up in the log line.
  network.Banner([](auto& c) { c.onLoadFailed("b1", {204, "No fill", ""}); });
  EXPECT_EQ(State(*unit), AdState::Failed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "横幅广告[b1]加载失败: No fill"));
}

TEST_F(MaxBannerTest, DisplayedComesOnceBeforeTheFirstLoadedAndHiddenOnceAtTheFirstHideOfEachLife) {
  auto unit = Make();
  // No load has been asked for yet, and the show still succeeds and sends its commands.
  EXPECT_EQ(Await(unit->Show("home", false, {})), AdCause::Success) << "a show checks no state";
  EXPECT_EQ(TakeCalls(), (Calls{"show BANNER b1", "banner placement b1 home", "start refresh b1"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "横幅广告[b1]展示成功，场景: home"));
  Await(unit->Load());
  Loaded("b1", "c-1");
  Loaded("b1", "c-2");  // the refresh's next ad
  // A callback for a unit id this banner does not have must leave no trace in the events below.
  Loaded("other");
  TakeCalls();
  // No displayed callback is raised here: the event comes from the first loaded one. Two loads of
  // b1 give two OnAdLoaded but a single OnAdDisplayed.
  EXPECT_EQ(Events(), (Calls{"OnAdDisplayed", "OnAdLoaded", "OnAdLoaded"}));
  EXPECT_EQ(observer->Last("OnAdDisplayed")->bundle.Arguments.count("ad_platform"), 0u) << "no bundle";

  EXPECT_TRUE(Await(unit->Hide()));
  EXPECT_EQ(TakeCalls(), (Calls{"stop refresh b1", "hide BANNER b1"}));
  // The second hide answers true and logs again; only the event is held back.
  EXPECT_TRUE(Await(unit->Hide()));
  EXPECT_EQ(log.Count("横幅广告[b1]已隐藏"), 2) << "every hide logs";
  EXPECT_EQ(observer->Count("OnAdHidden"), 1) << "one event per life";
}

TEST_F(MaxBannerTest, DisposeAnswersTrueInEveryStateAndResetsTheLife) {
  struct Case {
    const char* what;
    // Brings a new banner into the state named by what, from which it is then disposed.
    std::function<void(MaxBanner&)> into;
  };
  const Case cases[] = {
      {"created", [](MaxBanner&) {}},
      {"loading", [this](MaxBanner& unit) { Await(unit.Load()); }},
      {"loaded and hidden", [this](MaxBanner& unit) {
         Await(unit.Load());
         Loaded();
         Await(unit.Hide());
       }},
      {"failed", [this](MaxBanner& unit) {
         Await(unit.Load());
         network.Banner([](auto& c) { c.onLoadFailed("b1", {204, "No fill", ""}); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The observer outlives each case, so events of the case before would otherwise be counted
    // here.
    observer->Clear();
    auto unit = Make();
    c.into(*unit);
    // Drops the commands sent on the way into the state, so the exact comparison sees those of the
    // dispose alone.
    network.calls.clear();
    EXPECT_TRUE(Await(unit->RequestDispose()));
    EXPECT_EQ(network.Calls(), Calls{"destroy BANNER b1"});
    EXPECT_EQ(State(*unit), AdState::Created);
    EXPECT_FALSE(unit->Subscribed());
    Loaded();
    EXPECT_EQ(State(*unit), AdState::Created) << "a disposed banner no longer hears the SDK";
    // The next life: hears the SDK from its load, and sends its first events again.
    observer->Clear();
    // In the "loaded and hidden" case the displayed and hidden events were both sent before the
    // dispose. Getting them again shows that dispose clears the once-per-life marks.
    Await(unit->Load());
    Loaded();
    Await(unit->Hide());
    EXPECT_EQ(Events(), (Calls{"OnAdDisplayed", "OnAdLoaded", "OnAdHidden"}));
  }
  // Each banner was subscribed again by its second load and never disposed after it, so zero here
  // means that destroying a banner ends its subscription.
  EXPECT_EQ(network.Subscribers(), 0);
}

TEST_F(MaxBannerTest, AResetIsRefusedExpandAndCollapseDoNothingAndAnEmptyUnitIdIsRefused) {
  auto unit = Make();
  // The two forms refuse differently: RequestReset answers with a cause, Reset with false.
  EXPECT_EQ(Await(unit->RequestReset()), AdCause::InternalError);
  EXPECT_FALSE(Await(unit->Reset()));
  Await(unit->Load());
  network.Banner([](auto& c) {
    c.onExpanded("b1", Ad());
    c.onCollapsed("b1", Ad());
  });
  EXPECT_EQ(State(*unit), AdState::Loading);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Await(unit->RefreshState()), AdState::Loading);
  EXPECT_EQ(observer->Last("OnRefreshState")->bundle.GetInt("state", -1), static_cast<int>(AdState::Loading));

  // The exception is caught by hand because both its code and its message are checked; without a
  // throw, ADD_FAILURE marks the test as failed.
  try {
    Make("");
    ADD_FAILURE() << "a banner needs its unit id";
  } catch (const MaxAdsException& e) {
    EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InvalidArgument);
    EXPECT_NE(std::string(e.what()).find("横幅广告单元ID不能为空"), std::string::npos) << e.what();
  }
}

TEST_F(MaxBannerTest, ClicksCarryTheReviewCreativeIdAndRevenueGoesToTheRelay) {
  auto unit = Make();
  Await(unit->Load());
  network.Banner([](auto& c) {
    // The id must be generated before the click, since the click's bundle carries the last one
    // heard.
    c.onReviewCreativeIdGenerated("b1", "rv-3", Ad());
    c.onClicked("b1", Ad());
  });
  ASSERT_TRUE(observer->Last("OnAdClicked"));
  EXPECT_EQ(observer->Last("OnAdClicked")->bundle.GetString("review_creative_id"), "rv-3");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "横幅广告[b1]创意ID生成: rv-3"));
  // The relay has no listener in this fixture, so the log line is the visible result of the
  // payment.
  network.Banner([](auto& c) { c.onRevenuePaid("b1", Ad()); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "横幅广告[b1]收益已支付"));
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
