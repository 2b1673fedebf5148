// [MaxMavoAds] the MAX engine over the mediation SDK it is handed: its start and how it fails,
// its units, its commands, and the facade's ad members over the same SDK.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/storage/Json.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/ads/max/MaxAxonEventTrackingTransmitter.h"
#include "framework/ads/max/MaxCustomAmazon.h"
#include "framework/ads/max/MaxInterstitial.h"
#include "framework/ads/max/MaxBanner.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/ads/max/MaxRewarded.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsEventTrackingConfig.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/AxonEventTrackingConfigBuilder.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/ads/max/ScriptedHeaderBidder.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/StartupTest.h"
#include "framework/tests/core/ads/AdsTestSupport.h"
#include "framework/tests/core/ads/ScriptedAdsSdk.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using testing::ScriptedMediationSdk;

// What a task ended with: its value, or the message of its failure.
template <class T>
std::string Outcome(const engine::Task<T>& task) {
  // Completion is tested first, so a task still running reads as "pending" and is not asked for a
  // result it doesn't have yet.
  if (!task.IsCompleted()) return "pending";
  try {
    task.Result();
    return "ok";
  } catch (const std::exception& e) {
    // The tests compare this text whole, so the error code prefix and the context line of a
    // MaxAdsException are part of what they pin.
    return e.what();
  }
}

// The engine on its own: no framework start, a registered ads service whose configurations
// switch Amazon bidding off unless a test switches it on.
class MaxEngineTest : public FrameworkTest {
 protected:
  // Both formats have to be off to keep Amazon out of the start: the empty app id test below turns
  // on the interstitial alone, and that is enough to bring the Amazon step back.
  MaxEngineTest() {
    service.config.InterstitialConfig.AmazonEnable = false;
    service.config.RewardedConfig.AmazonEnable = false;
  }
  engine::Task<bool> Start() { return max.InitSdk(std::nullopt); }
  // Advances the engine in half-second steps, so Frames(29.5) makes 59 of them. The small
  // tolerance keeps a rounding error in the argument from adding one step too many, which would
  // matter next to the 30 second limit.
  void Frames(double seconds) {
    for (double t = 0; t < seconds - 1e-6; t += 0.5) engine.Step(0.5f);
  }

  testing::TestAdsService service;
  ScriptedMediationSdk network;
  testing::ScriptedHeaderBidder bidder;
  // Declared after the network and the bidder it is built on, so it is destroyed before them.
  MaxMavoAds max{network, bidder};
  engine::LogCapture log;
};

// The same engine and network go through both rounds, so this also shows that a start can be
// repeated after a successful one and picks up the debug setting as it stands at that moment.
TEST_F(MaxEngineTest, AStartHandsTheSdkItsSegmentsAndOptionsAndAnswersTrue) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    MavoSettings::Instance().DebugMode.InitValue(debug);
    // The segments come as an already finished task, which is why the start can be read as "ok"
    // below without stepping a single frame.
    max.segmentsSource = [] { return engine::FromResult(platform::adnetwork::SegmentCollection{{6, {1, 2}}, {7, {3}}}); };
    const auto started = Start();
    ASSERT_EQ(Outcome(started), "ok");
    EXPECT_TRUE(started.Result());
    EXPECT_EQ(network.segments, (platform::adnetwork::SegmentCollection{{6, {1, 2}}, {7, {3}}}));
    // The recorded value is an optional, so comparing it with false also fails when the engine
    // never passed the option at all.
    EXPECT_EQ(network.callbacksOnMain, false) << "callbacks on the SDK's own thread";
    EXPECT_EQ(network.muted, false);
    EXPECT_EQ(network.verbose, debug);
    // The map is compared whole: an extra parameter that the engine starts to send must be added
    // here too.
    EXPECT_EQ(network.extras, (std::map<std::string, std::string>{{"enable_black_screen_fixes", "true"}}));
    EXPECT_FALSE(max.CustomAmazon()) << "Amazon bidding is off";
    EXPECT_TRUE(max.CustomPubmatic());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "MAX SDK初始化成功"));
  }
}

TEST_F(MaxEngineTest, AFailedStartRaisesWithoutContextAndAFailingSegmentStepDoesNotStopTheStart) {
  // The lambda is no coroutine, so it throws during the call itself and hands back no failed task;
  // the engine has to guard the call as well as the wait. The return type is spelled out because a
  // body that just throws would be deduced as void.
  max.segmentsSource = []() -> engine::Task<platform::adnetwork::SegmentCollection> {
    throw std::runtime_error("no segments today");
  };
  network.initAnswer = false;
  const auto started = Start();
  EXPECT_EQ(Outcome(started), "[InitializationFailed] 初始化失败: MAX SDK初始化失败");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Create MaxSegments failed: no segments today"));
  // There is no "segments" entry before "initialize": with no collection to pass on, the handover
  // is skipped and the start goes on. Compare the Amazon test below, where the handover is
  // recorded.
  EXPECT_EQ(network.Calls(), (std::vector<std::string>{"initialize"})) << "the SDK was still started";
}

// Brackets the limit from both sides: after 29.5 seconds the start is still pending, after 30.5 it
// has failed. The failure message is the same as for an SDK that answers no, so the timeout
// warning in the log is what tells the two apart.
TEST_F(MaxEngineTest, ASilentSdkEndsTheStartAfterThirtySecondsAndItsLateAnswerIsIgnored) {
  network.initAnswer = std::nullopt;
  const auto started = Start();
  Frames(29.5);
  EXPECT_EQ(Outcome(started), "pending");
  Frames(1);
  EXPECT_EQ(Outcome(started), "[InitializationFailed] 初始化失败: MAX SDK初始化失败");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MAX SDK初始化超时: 30s"));
  // The late answer is a yes on purpose. If it were still acted on, the engine would go on to set
  // its options, and callbacksOnMain would get a value.
  EXPECT_NO_THROW(network.AnswerStart(true));
  EXPECT_FALSE(network.callbacksOnMain.has_value()) << "nothing after the start ended";

  // A second start waits for its own answer.
  network.initAnswer = true;
  // Run on the same engine after the timeout, so anything left over from the abandoned start, such
  // as its late answer, must not settle or block this one.
  EXPECT_EQ(Outcome(Start()), "ok");
}

// Pins the order of the start: segments are handed over first, then Amazon is set up, then the SDK
// is initialized. A failure in the middle step therefore leaves "segments" as the one recorded
// call.
TEST_F(MaxEngineTest, WithAmazonBiddingOnAnEmptyAppIdFailsTheStartBeforeTheSdkStarts) {
  service.config.InterstitialConfig.AmazonEnable = true;
  const auto started = Start();
  const std::string outcome = Outcome(started);
  EXPECT_EQ(outcome, "[InitializationFailed] 初始化失败: Amazon SDK初始化失败\nContext: isDebug=False");
  // The outer failure names the step that broke and carries the cause as an exception pointer,
  // which can be read only by rethrowing it. Result is asked a second time here, after Outcome,
  // and raises the same failure again.
  try {
    started.Result();
  } catch (const MaxAdsException& e) {
    try {
      std::rethrow_exception(e.Inner());
    } catch (const MaxAdsException& inner) {
      EXPECT_EQ(std::string(inner.what()), "[InvalidArgument] 无效参数: Amazon应用ID不能为空");
    }
  }
  EXPECT_EQ(network.Calls(), std::vector<std::string>{"segments"}) << "the SDK was not started";
  // The constructor itself checks the id, so a blank one is refused before an object exists.
  EXPECT_THROW(MaxCustomAmazon(network, bidder, false, "   "), MaxAdsException) << "blank is as empty";
  EXPECT_NO_THROW(MaxCustomAmazon(network, bidder, true, "dev-amazon-app"));
  EXPECT_FALSE(log.Contains("dev-amazon-app")) << "the app id is never logged";
}

TEST_F(MaxEngineTest, CommandsTrackEventsOpenTheDebuggerAndRefuseWhatTheyCannotRead) {
  using Dictionary = std::map<std::string, std::any>;
  // One command and what should come of it. For a refusal, outcome is text looked for inside the
  // message, while name and parameters stay empty because nothing may reach the SDK.
  struct Case {
    const char* what;
    std::any argument;
    std::string outcome;  // "ok" or the failure's message end
    std::string name;
    std::map<std::string, std::string> parameters;
  };
  // The accepted rows show how values become the strings the SDK takes: 3 from JSON gives "3",
  // true gives "True", 2.5 gives "2.5". In the second row eventName wins over eventKey, and of
  // four parameters two survive, since a null value and a blank key are dropped.
  const Case cases[] = {
      {"key and JSON", Dictionary{{"eventKey", std::string("level_end")}, {"eventParamsJson", std::string(R"({"level":3})")}},
       "ok", "level_end", {{"level", "3"}}},
      {"name first, trimmed; params without nulls",
       Dictionary{{"eventName", std::string(" level_start ")},
                  {"eventKey", std::string("ignored")},
                  {"eventParams", ObjectMap{{"level", 4}, {"skip", std::monostate{}}, {" ", std::string("x")}, {"ok", true}}}},
       "ok", "level_start", {{"level", "4"}, {"ok", "True"}}},
      {"a bundle", AdsEventBundle{"tutorial_complete", {{"step", 2.5}}}, "ok", "tutorial_complete", {{"step", "2.5"}}},
      {"no name", Dictionary{{"eventParamsJson", std::string("{}")}}, "TrackEvent 缺少 eventName/eventKey", "", {}},
      {"blank bundle name", AdsEventBundle{"  ", {}}, "TrackEvent eventName 不能为空", "", {}},
      {"a number", std::any(7), "TrackEvent 参数类型必须是 AdsEventBundle 或 Dictionary<string, object?>", "", {}},
      {"params not a map", Dictionary{{"eventName", std::string("e")}, {"eventParams", std::string("x")}},
       "TrackEvent eventParams 必须是 Dictionary", "", {}},
      {"bad JSON", Dictionary{{"eventName", std::string("e")}, {"eventParamsJson", std::string("{")}},
       "TrackEvent eventParamsJson 非法: ", "", {}},
      {"JSON null", Dictionary{{"eventName", std::string("e")}, {"eventParamsJson", std::string("null")}},
       "TrackEvent eventParamsJson 解析结果为空", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so that the size checks below speak of this command and not of
    // earlier ones.
    network.tracked.clear();
    try {
      // A refusal may surface from Invoke or from the task's Result; both calls sit in the same
      // try, so the table needn't say which.
      auto result = max.Invoke("TrackEvent", c.argument);
      // Reached when nothing was thrown, so a row that expects a refusal stops the test here.
      ASSERT_EQ(c.outcome, "ok");
      EXPECT_FALSE(result.Result().has_value());
      ASSERT_EQ(network.tracked.size(), 1u);
      EXPECT_EQ(network.tracked[0].first, c.name);
      EXPECT_EQ(network.tracked[0].second, c.parameters);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[AxonEvents] key:" + c.name));
    } catch (const MaxAdsException& e) {
      EXPECT_EQ(e.ErrorCode(), MaxAdsErrorCode::InvalidArgument);
      EXPECT_NE(std::string(e.what()).find(c.outcome), std::string::npos) << e.what();
      // The opposite check: a row that expects "ok" must not end up in this handler, whatever the
      // message happens to contain.
      EXPECT_NE(c.outcome, "ok");
      EXPECT_TRUE(network.tracked.empty());
    }
  }
  EXPECT_FALSE(max.Invoke("openDebugger", {}).Result().has_value());
  EXPECT_EQ(network.debuggerShown, 1);
  // An unknown command is tolerated with a warning and an empty answer, whereas an empty command
  // name is a caller's error and throws.
  EXPECT_FALSE(max.Invoke("reboot", {}).Result().has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "未知的方法: reboot"));
  EXPECT_THROW((void)max.Invoke("", {}), MaxAdsException);
  EXPECT_THROW(max.GetConfig(""), MaxAdsException);
  // With no configuration set up for this key, the engine still answers with the text "0"; only
  // the empty key is refused.
  EXPECT_EQ(max.GetConfig("any"), "0");
  EXPECT_THROW(max.SetAdsImpressionListener(nullptr), MaxAdsException);
}

// The strategy in the configuration decides what is built. A default configuration names none, and
// the answer is then an empty list, not a failure.
TEST_F(MaxEngineTest, AnAxonStrategyBuildsTheOneTrackingTransmitter) {
  const auto transmitters = max.BuildAdsEventTrackingTransmitters(AxonEventTrackingConfigBuilder::Create());
  ASSERT_EQ(transmitters.size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<MaxAxonEventTrackingTransmitter>(transmitters[0]));
  EXPECT_TRUE(max.BuildAdsEventTrackingTransmitters(AdsEventTrackingConfig{}).empty());
}

// The engine as the started framework holds it: the app's ads profile and its units.
// The SDK outlives the framework's engine and units, which go at the fixture's reset.
class MaxMavoAdsTest : public testing::StartupTest {
 protected:
  void StartOver() {
    // The SDK must be in the spec before Start, as the framework builds its engine from that spec.
    // Listeners that are to hear the first events also have to be added before this helper is
    // called.
    protocol->adsSpec.sdk = &sdk;
    Start();
    ASSERT_TRUE(FramesUntil([] { return LegacySDKProxy::IsAdsReady(); }));
  }
  // Usable after StartOver, when the manager holds an engine; the cast is dereferenced without a
  // test for null.
  MaxMavoAds& Engine() const { return *dynamic_cast<MaxMavoAds*>(AdsManager::Instance()->AdsSdk().get()); }
  // For requests that should finish at once: it steps no frames, and an unfinished task is marked
  // as a failure before its result is asked for.
  template <class T>
  T Done(engine::Task<T> task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  ScriptedMediationSdk sdk;
  // Serves the extra engines that some tests build beside the manager's own.
  testing::ScriptedHeaderBidder bidder;
};

// Unlike MaxEngineTest, nothing here switches Amazon off, so this covers the path where an app id
// is found and the Amazon part is created during the start.
TEST_F(MaxMavoAdsTest, ThePlainStartBringsTheEngineUpWithTheBuildsSampleAmazonId) {
  StartOver();
  EXPECT_TRUE(Engine().CustomAmazon()) << "the default configurations bid with Amazon";
  EXPECT_TRUE(log.Contains("MAX sdk initialize result: True"));
  EXPECT_FALSE(log.Contains(MaxCustomAmazon::ProfileAppId())) << "the app id is never logged";
  EXPECT_FALSE(sdk.segments.empty()) << "the framework's audience segments reach the SDK";
}

TEST_F(MaxMavoAdsTest, OneInterstitialPerUnitIdWhicheverWayItIsAskedForAndNoNativeUnit) {
  StartOver();
  MaxMavoAds max{sdk, bidder};  // beside the manager's engine, which asked for its units as it started
  // The manager's engine has already logged the creation of its own units; clearing the log makes
  // the messages checked below those of the second engine.
  log.Clear();
  auto first = Done(max.GetInterstitialAds(AdId::Invalid()));
  auto second = Done(max.GetInterstitialAds(AdId::Invalid()));
  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::dynamic_pointer_cast<MaxInterstitial>(first));
  const AdUnitId profileId = *RevaRuv::Instance()->AdsProfile().InterstitialId;
  EXPECT_EQ(first->Name(), "MaxInterstitial");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "创建插屏广告实例成功, 广告单元ID: " + profileId.Id()));
  // An invalid id falls back to the profile's interstitial id, so naming that id outright must
  // find the same table entry and not make a second unit.
  EXPECT_EQ(Done(max.GetInterstitialAds(AdId{profileId, std::nullopt})), first);
  EXPECT_FALSE(log.Contains("插屏广告未创建"));
  // An id not seen before is still served: the engine warns, creates the unit on demand and keeps
  // it, which brings the table to two entries.
  auto other = Done(max.GetInterstitialAds(AdId{AdUnitId{"u9", "u9"}, std::nullopt}));
  EXPECT_NE(other, first);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "插屏广告未创建, 广告单元ID: u9"));
  EXPECT_EQ(max.InterstitialAds().size(), 2u);

  // A native request gets the shared fake instead of an error, so callers can use the answer
  // without a special case. Supported types leave native out, so a caller can find out beforehand.
  EXPECT_EQ(Done(max.GetNativeInterstitialAds(AdId::Invalid())), FakeAds::Instance());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Native interstitial is not supported in MaxMavoAds, return FakeAds."));
  EXPECT_EQ(max.GetSupportedAdType(), (std::set<AdType>{AdType::Interstitial, AdType::Rewarded, AdType::Banner}));
  EXPECT_EQ(max.AdPlatform(), "MAX");
}

TEST_F(MaxMavoAdsTest, OneRewardedUnitForTheProfilesRewardedIdKeptInTheRewardedTable) {
  StartOver();
  MaxMavoAds max{sdk, bidder};
  log.Clear();
  auto first = Done(max.GetRewardsAds());
  EXPECT_EQ(Done(max.GetRewardsAds()), first);
  EXPECT_TRUE(std::dynamic_pointer_cast<MaxRewarded>(first));
  // Two requests and one creation line: the second request was answered from the table.
  EXPECT_EQ(log.Count("创建激励广告实例成功"), 1);
  const AdUnitId profileId = *RevaRuv::Instance()->AdsProfile().RewardsId;
  const AdsUnitMap table = max.RewardedAds();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at(profileId), first);
  // The two formats have separate tables, so asking for a rewarded unit must leave no trace among
  // the interstitials.
  EXPECT_TRUE(max.InterstitialAds().empty());
}

// Banners are not kept by id as the other two formats are. A caller who wants one shared banner
// has to hold on to it, since asking again yields another object for the same ad unit.
TEST_F(MaxMavoAdsTest, EveryBannerRequestMakesANewBannerOfTheProfilesBannerUnitWithTheGivenObserver) {
  StartOver();
  MaxMavoAds max{sdk, bidder};
  log.Clear();
  auto observer = std::make_shared<testing::RecordingObserver>();
  auto first = Done(max.CreateBannerAds("home", observer));
  // An empty scene and a null observer are both accepted: the log then shows the default scene's
  // label, and looking up an observer of that type on the unit finds none.
  auto second = Done(max.CreateBannerAds("", nullptr));
  EXPECT_NE(first, second);
  ASSERT_TRUE(std::dynamic_pointer_cast<MaxBanner>(first));
  EXPECT_EQ(std::dynamic_pointer_cast<MaxBanner>(first)->AdUnitId(), *RevaRuv::Instance()->AdsProfile().BannerId);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "创建横幅广告实例成功，场景: home"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "创建横幅广告实例成功，场景: 默认"));
  EXPECT_EQ(first->GetLifecycleObserver<testing::RecordingObserver>(), observer);
  EXPECT_FALSE(second->GetLifecycleObserver<testing::RecordingObserver>());
}

TEST_F(MaxMavoAdsTest, TheFacadesAdMembersGoThroughTheSdkTheEngineWasHanded) {
  std::vector<std::string> dispatched;
  // Added before the start so that no early load event is missed; the check at the end expects
  // exactly one entry.
  LegacySDKProxy::Callbacks::Ads::OnInterstitialADLoaded.Add([&] { dispatched.push_back("interstitial loaded"); });
  StartOver();
  EXPECT_FALSE(standIns.ads.IsInitialized()) << "the process's test ad network is not the engine's";
  const AdsProfile& profile = RevaRuv::Instance()->AdsProfile();
  const std::string inter = profile.InterstitialId->Id(), rewarded = profile.RewardsId->Id(), banner = profile.BannerId->Id();
  auto called = [&](const std::string& call) {
    // The list is taken once into a local, because begin and end must come from the same vector.
    const auto calls = sdk.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  EXPECT_TRUE(FramesUntil([&] { return called("load INTER " + inter); })) << "the unit's keeper loads it once ads are up";
  EXPECT_TRUE(called("load REWARDED " + rewarded));

  EXPECT_FALSE(LegacySDKProxy::IsRewardAdReady());
  // Two things are scripted: the SDK's own ready answer and the loaded callback. Setting the
  // answer first means that a state refresh between them agrees with the callback.
  sdk.ready[{AdFormat::Rewarded, rewarded}] = true;
  sdk.Rewarded([&](auto& c) { c.onLoaded(rewarded, ScriptedMediationSdk::Ad(rewarded)); });
  EXPECT_TRUE(FramesUntil([] { return LegacySDKProxy::IsRewardAdReady(); })) << "the unit's keeper finds it loaded";
  std::optional<bool> watched;
  // The callback's result goes into an optional, so "not called yet" stays distinct from "called
  // with false".
  LegacySDKProxy::ShowRewardAd("hint", [&](const std::string&, bool ok) { watched = ok; });
  EXPECT_TRUE(FramesUntil([&] { return called("show REWARDED " + rewarded + " hint"); }));
  sdk.Interstitial([](auto&) {});  // nothing for interstitial subscribers
  EXPECT_TRUE(FramesUntil([&] { return called("load BANNER " + banner); })) << "the shared banner loads once ads are up";
  EXPECT_TRUE(called("create banner " + banner + " bottom"));
  LegacySDKProxy::ShowBanner("home");
  // Frames keep running with the show already requested, so the missing call means the banner is
  // waiting for onLoaded and not that it had no time to act.
  Frames(60);
  EXPECT_FALSE(called("show BANNER " + banner)) << "not before the SDK loaded it";
  sdk.Banner([&](auto& c) { c.onLoaded(banner, ScriptedMediationSdk::Ad(banner)); });
  EXPECT_TRUE(FramesUntil([&] { return called("show BANNER " + banner); }));
  LegacySDKProxy::HideBanner();
  EXPECT_TRUE(FramesUntil([&] { return called("hide BANNER " + banner); }));
  const std::vector<std::string> all = sdk.Calls();
  const auto shown = std::find(all.begin(), all.end(), "show BANNER " + banner);
  // Everything from the first show to the end is compared, so order and absence of extra calls
  // both count: refresh starts after the placement is set and stops before the banner is hidden.
  EXPECT_EQ(std::vector<std::string>(shown, all.end()),
            (std::vector<std::string>{"show BANNER " + banner, "banner placement " + banner + " Unknown",
                                      "start refresh " + banner, "stop refresh " + banner, "hide BANNER " + banner}))
      << "shown under the shared banner's scene, refreshing until hidden";

  // No interstitial load was reported until now, so the facade's event can come from this callback
  // alone.
  sdk.Interstitial([&](auto& c) { c.onLoaded(inter, ScriptedMediationSdk::Ad(inter)); });
  EXPECT_TRUE(FramesUntil([&] { return !dispatched.empty(); }));
  EXPECT_EQ(dispatched, std::vector<std::string>{"interstitial loaded"}) << "the facade hears the engine's unit";
  EXPECT_FALSE(watched.has_value()) << "until the rewarded ad closes";
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
