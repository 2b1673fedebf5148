// [MaxCustomAmazon] the MAX engine's network adapters: the header bidder's start and its sized
// bids with their extras, the bounded wait for a silent bidder (also seen from a unit's load),
// PubMatic's store address and Pangle's two configuration calls.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxImpressionRelay.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "framework/tests/ads/max/ScriptedHeaderBidder.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/ads/AdsTestSupport.h"
#include "platform/adnetwork/HeaderBidder.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::BidFormat;
using platform::adnetwork::BidRequest;
using testing::ScriptedHeaderBidder;
using testing::ScriptedMediationSdk;

// Each adapter test builds its MaxCustomAmazon by hand over the scripted SDK and the scripted
// bidder, so what the adapter sent can be read back from the bidder and what it left for the
// mediation SDK from the network's local extras.
class MaxCustomAmazonTest : public testing::AdsTest {
 protected:
  // DeviceInfo is a process-wide singleton and the bid table ends on a case with the tablet flag
  // set. Without this reset the flag would leak into later tests and change their banner size.
  ~MaxCustomAmazonTest() override { engine::DeviceInfo::Instance().SetTablet(false); }
  // Steps the engine in frames of 0.1 s until the task is done or the time is used up. An empty
  // optional means still pending, while a failed task rethrows from Result. With 0 seconds no
  // frame runs, so the answer must already be there.
  template <class T>
  std::optional<T> Within(engine::Task<T> task, double seconds) {
    // The margin of 1e-6 absorbs the rounding of repeated additions of 0.1. For 0.4 the loop runs
    // at t of about 0, 0.1, 0.2 and 0.3 and then stops, which makes exactly four frames.
    for (double t = 0; t < seconds - 1e-6 && !task.IsCompleted(); t += 0.1) engine.Step(0.1f);
    if (!task.IsCompleted()) return std::nullopt;
    return task.Result();
  }
  static std::optional<AdUnitId> Unit(const std::string& id) { return AdUnitId{id, id}; }
  static std::optional<AdSlotId> Slot(const std::string& id) { return AdSlotId{id, id}; }
  // Keys have the form unit id, slash, extra name, as in i1/amazon_ad_error. The check is for
  // presence and ignores the value.
  bool Extra(const std::string& key) {
    return network.localExtras.count(key) != 0;
  }

  ScriptedMediationSdk network;
  ScriptedHeaderBidder bidder;
  engine::LogCapture log;
};

// Two good starts, one for each debug value, are followed by one that throws. The log is searched
// for the id only at the end, so that one check covers both outcomes.
TEST_F(MaxCustomAmazonTest, TheBidderStartsWithTheAppIdInItsDebugModeAndTheIdIsNeverLogged) {
  for (bool debug : {false, true}) {
    auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, debug, "amazon-app-7");
    EXPECT_EQ(bidder.appId, "amazon-app-7");
    EXPECT_EQ(bidder.testMode, debug);
    EXPECT_EQ(bidder.logging, debug);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, std::string("Amazon SDK初始化成功，调试模式: ") + BoolText(debug)));
  }
  bidder.initializeThrows = true;
  try {
    // The bidder's own exception has to come out of the constructor wrapped as a MaxAdsException,
    // because the catch below takes no other type.
    MaxCustomAmazon(network, bidder, true, "amazon-app-7");
    ADD_FAILURE() << "a bidder that does not start fails the adapter";
  } catch (const MaxAdsException& e) {
    EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InitializationFailed);
    // The flag appears in the context as the text True, and the comparison is with the whole map,
    // so an app id added to the context would fail here.
    EXPECT_EQ(e.Context(), (MaxAdsContext{{"isDebug", "True"}}));
  }
  EXPECT_FALSE(log.Contains("amazon-app-7"));
}

TEST_F(MaxCustomAmazonTest, EachFormatBidsWithItsSizeAndTheAnswerBecomesTheUnitsExtra) {
  struct Case {
    const char* what;
    bool tablet;
    std::function<engine::Task<bool>(MaxCustomAmazon&)> request;
    BidRequest expected;
    const char* successLine;
  };
  // The tablet flag moves the banner from 320x50 to 728x90. The interstitial sends 0x0 even with
  // the flag set, and the rewarded ad asks for a Video bid of 320x480.
  const Case cases[] = {
      {"banner", false, [](MaxCustomAmazon& a) { return a.RequestBanner(Unit("b1"), Slot("s-b")); },
       {BidFormat::Banner, "s-b", 320, 50, "MAX"}, "Amazon横幅广告请求成功，广告单元ID: b1"},
      {"banner on a tablet", true, [](MaxCustomAmazon& a) { return a.RequestBanner(Unit("b1"), Slot("s-b")); },
       {BidFormat::Banner, "s-b", 728, 90, "MAX"}, "Amazon横幅广告请求成功，广告单元ID: b1"},
      {"rewarded", false, [](MaxCustomAmazon& a) { return a.RequestRewardedVideo(Unit("r1"), Slot("s-r")); },
       {BidFormat::Video, "s-r", 320, 480, "MAX"}, "Amazon激励视频广告请求成功，广告单元ID: r1"},
      {"interstitial", true, [](MaxCustomAmazon& a) { return a.RequestInterstitial(Unit("i1"), Slot("s-i")); },
       {BidFormat::Interstitial, "s-i", 0, 0, "MAX"}, "Amazon插屏广告请求成功，广告单元ID: i1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::DeviceInfo::Instance().SetTablet(c.tablet);
    // A new bidder for each case keeps its request list at one entry, which lets the whole list be
    // compared with the expected request.
    ScriptedHeaderBidder fresh;
    fresh.mode = ScriptedHeaderBidder::Mode::Bid;
    // Both banner cases use unit b1, so an extra left over from the first would satisfy the check
    // of the second.
    network.localExtras.clear();
    auto amazon = std::make_shared<MaxCustomAmazon>(network, fresh, false, "amazon-app-7");
    // The scripted bidder answers at once in Bid mode, so the request is expected to be complete
    // without a single frame.
    EXPECT_EQ(Within(c.request(*amazon), 0), true);
    ASSERT_EQ(fresh.Requests(), std::vector<BidRequest>{c.expected});
    // Takes the unit id from the end of the expected log line: after the last space of the first
    // case stands b1, which gives the key b1/amazon_ad_response. A new case therefore needs a line
    // that ends in a space and its unit id.
    const std::string unit = c.successLine + std::string(c.successLine).rfind(' ') + 1;
    EXPECT_TRUE(Extra(unit + "/amazon_ad_response"));
    EXPECT_FALSE(Extra(unit + "/amazon_ad_error"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, c.successLine));
  }
}

TEST_F(MaxCustomAmazonTest, AFailedBidAnswersFalseWithTheErrorExtraAndAMissingIdIsALoadFailure) {
  auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, false, "amazon-app-7");
  // The bidder is left in its default mode here, which refuses at once with the text no bid. A
  // refusal is an ordinary false and not an exception, so a unit can go on to load without a bid.
  EXPECT_EQ(Within(amazon->RequestInterstitial(Unit("i1"), Slot("s-i")), 0), false);
  EXPECT_TRUE(Extra("i1/amazon_ad_error"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Amazon插屏广告请求失败，广告单元ID: i1, 错误: no bid"));

  // One id is missing in each case. The context still names both ids and writes the missing one as
  // the text null.
  struct Case {
    std::optional<AdUnitId> unit;
    std::optional<AdSlotId> slot;
    MaxAdsContext context;
  };
  const Case cases[] = {
      {Unit("b1"), std::nullopt, {{"adUnitId", "b1"}, {"adSlotId", "null"}}},
      {std::nullopt, Slot("s-b"), {{"adUnitId", "null"}, {"adSlotId", "s-b"}}},
  };
  for (const Case& c : cases) {
    auto task = amazon->RequestBanner(c.unit, c.slot);
    // The refusal is decided before anything is waited for, so the task is complete without a
    // frame. The exception is stored in the task and surfaces at Result, not at the call to
    // RequestBanner.
    ASSERT_TRUE(task.IsCompleted());
    try {
      task.Result();
      ADD_FAILURE() << "a missing id fails the bid";
    } catch (const MaxAdsException& e) {
      EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::LoadFailed);
      EXPECT_NE(std::string(e.what()).find("Amazon横幅广告请求失败"), std::string::npos);
      EXPECT_EQ(e.Context(), c.context);
      try {
        // The cause is kept as a nested exception pointer and can only be examined by throwing it
        // again. The outer error says LoadFailed and the inner one InvalidArgument.
        std::rethrow_exception(e.Inner());
      } catch (const MaxAdsException& inner) {
        EXPECT_EQ(inner.ErrorCode(), MaxAdsErrorCode::InvalidArgument);
      }
    }
  }
  // The one request is the interstitial bid from the start of the test, so neither banner call
  // reached the bidder.
  EXPECT_EQ(bidder.Requests().size(), 1u) << "no request without both ids";
}

TEST_F(MaxCustomAmazonTest, ASilentBidderAnswersFalseAfterTheWaitAndItsLateAnswerIsIgnored) {
  // Hold keeps each request open until the test calls Answer with the request's index, counted
  // from 0 in the order asked.
  bidder.mode = ScriptedHeaderBidder::Mode::Hold;
  auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, false, "amazon-app-7");
  auto bid = amazon->RequestRewardedVideo(Unit("r1"), Slot("s-r"));
  // This tests the optional itself: empty means the bid is pending after 2.8 s. The next check
  // then needs a real answer of false, so the wait has to end between 2.8 s and 3.2 s.
  EXPECT_FALSE(Within(bid, 2.8)) << "still waiting";
  EXPECT_EQ(Within(bid, 0.4), false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Amazon激励视频广告请求失败，广告单元ID: r1"));
  // The request and its timeout have already logged lines about this ad, so the log is emptied to
  // leave only what the late answer might add.
  log.Clear();
  bidder.Answer(0, true);  // too late
  EXPECT_FALSE(Extra("r1/amazon_ad_response"));
  EXPECT_FALSE(log.Contains("Amazon激励视频广告"));

  // An answer in time wins, and the wait's end then changes nothing.
  auto answered = amazon->RequestRewardedVideo(Unit("r1"), Slot("s-r"));
  // The index is 1 because the timed-out request still counts as number 0.
  bidder.Answer(1, true);
  EXPECT_EQ(Within(answered, 0), true);
  Within(engine::FromResult(0), 4);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Amazon激励视频广告请求失败"));
}

// Here the same wait is seen from MaxInterstitial, whose Load first waits for the bid and then
// asks the mediation SDK. A lost bid must delay the load, not block or fail it.
TEST_F(MaxCustomAmazonTest, AUnitWhoseBidIsNeverAnsweredLoadsWithoutItAfterTheWait) {
  bidder.mode = ScriptedHeaderBidder::Mode::Hold;
  auto amazon = std::make_shared<MaxCustomAmazon>(network, bidder, false, "amazon-app-7");
  auto relay = std::make_shared<MaxImpressionRelay>();
  auto observer = std::make_shared<testing::RecordingObserver>();
  auto unit = std::make_shared<MaxInterstitial>(AdUnitId{"i1", "i1"}, Slot("s-i"), amazon, network, relay);
  unit->AddObserver(observer);
  auto load = unit->Load();
  EXPECT_FALSE(Within(load, 2.8));
  // The state is already Loading while the bid is awaited, before the SDK has been asked for
  // anything.
  EXPECT_EQ(unit->GetState().Result(), AdState::Loading);
  EXPECT_EQ(Within(load, 0.4), AdCause::Success);
  const auto completed = observer->Last("OnAmazonRequestCompleted");
  ASSERT_TRUE(completed);
  // The default of true makes a missing key fail the check too: the bundle has to carry an
  // explicit false.
  EXPECT_FALSE(completed->bundle.GetBool("amazon_load_success", true));
  EXPECT_EQ(network.Calls(), std::vector<std::string>{"load INTER i1"});
}

TEST_F(MaxCustomAmazonTest, PubmaticTakesTheStoreAddressAndAnEmptyOneOnlyWarnsOnce) {
  // The application infos are kept in static state, so what earlier tests left there is cleared
  // before the list is compared.
  platform::adnetwork::OpenWrapSdk::Reset();
  MaxCustomPubmatic empty{""};
  EXPECT_EQ(log.Count("[Ads][Pubmatic] storeUrl is Empty, will not initial Pubmatic SDK !!!"), 1);
  EXPECT_TRUE(platform::adnetwork::OpenWrapSdk::ApplicationInfos().empty());
  MaxCustomPubmatic store{"https://play.example.com/store/apps/details?id=com.example.game"};
  EXPECT_EQ(platform::adnetwork::OpenWrapSdk::ApplicationInfos(),
            std::vector<std::string>{"https://play.example.com/store/apps/details?id=com.example.game"});
  // A malformed address throws std::invalid_argument, whereas an empty one is only logged and
  // leaves the SDK without application info.
  EXPECT_THROW(MaxCustomPubmatic{"not a uri"}, std::invalid_argument);
}

TEST_F(MaxCustomAmazonTest, PangleSetsItsDebugLogAndAudienceFlagAndAFailureNamesAllThree) {
  using platform::adnetwork::StaticConfigClass;
  StaticConfigClass::Reset();
  MaxCustomPangle pangle{true};
  const auto calls = StaticConfigClass::Calls();
  // The assertion stops the test before the indexing below could run past the end of a shorter
  // list.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].className, MaxCustomPangle::PAG_CONFIG_PACKAGE_NAME);
  EXPECT_EQ(calls[0].method, "debugLog");
  // any_cast needs the exact stored type and throws otherwise, so these checks also fix that the
  // first argument is a bool and the second an int.
  EXPECT_EQ(std::any_cast<bool>(calls[0].argument), true);
  EXPECT_EQ(calls[1].method, "updateAudienceFlag");
  // The constructor was given only the debug flag, so -1 is the audience value the adapter uses
  // when none is named.
  EXPECT_EQ(std::any_cast<int>(calls[1].argument), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "穿山甲SDK调试模式已启用"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "穿山甲SDK受众标识已设置: -1"));

  // From here calls on this class fail, which lets the static InitAndroidConfig be tested with
  // values that differ from the constructor's: debug off and audience 1.
  StaticConfigClass::FailClass(MaxCustomPangle::PAG_CONFIG_PACKAGE_NAME);
  try {
    MaxCustomPangle::InitAndroidConfig(false, 1);
    ADD_FAILURE() << "a missing configuration class fails";
  } catch (const MaxAdsException& e) {
    EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InitializationFailed);
    EXPECT_EQ(e.Context(), (MaxAdsContext{{"debugMode", "False"},
                                          {"audienceFlag", "1"},
                                          {"packageName", MaxCustomPangle::PAG_CONFIG_PACKAGE_NAME}}));
  }
  // The scripted failure is static state as well and would make Pangle adapters in later tests
  // fail.
  StaticConfigClass::Reset();
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
