// [Facade] The game-facing facade: start-up results, the analytics queue before readiness, remote
// values that never answer the caller's default, the dispatchers, and the app facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"

#include "framework/core/account/AccountDataStore.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/legacy/LegacyAnalyticsImpl.h"
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/tests/core/StartupTest.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {
namespace {

using LegacySDKProxyTest = testing::StartupTest;

// The order checked is: ready callback, core created, initialized flag raised, result delivered.
// The ready callback runs inside Start; the flag and the result need frames.
TEST_F(LegacySDKProxyTest, TheReadyCallbackComesBeforeTheCoreAndTheResultAfterItsInitializedFlag) {
  // The first two flags start as true, the opposite of what is expected, so a ready callback that
  // never ran fails the test too.
  struct Seen {
    bool coreAtReady = true;
    bool initedAtReady = true;
    std::vector<bool> results;
    std::vector<bool> sdkComplete;
    bool initializedWhenResultCame = false;
  } seen;
  LegacySDKProxy::Callbacks::SDK::OnSdkInitComplete.Add([&](bool ok) { seen.sdkComplete.push_back(ok); });
  Start(
      [&](bool ok) {
        seen.results.push_back(ok);
        // The flag is read at the moment of the callback. Reading it after the wait would not tell
        // which of the two came first.
        seen.initializedWhenResultCame = RevaRuv::Instance() && RevaRuv::Instance()->IsInitialized();
      },
      [&] {
        seen.coreAtReady = RevaRuv::Instance() != nullptr;
        seen.initedAtReady = LegacySDKProxy::IsInited();
      });
  EXPECT_FALSE(seen.coreAtReady) << "the game's ready path runs before the core exists";
  EXPECT_FALSE(seen.initedAtReady);
  ASSERT_NE(RevaRuv::Instance(), nullptr);
  bool resultBeforeFlag = false;
  // The core exists only once Start has returned, so this is the earliest point to subscribe. When
  // the flag turns true, the observer notes whether a result had already arrived.
  auto watch = RevaRuv::Instance()->ObservableInitialized().Subscribe([&](const bool& on) {
    if (on) resultBeforeFlag = !seen.results.empty();
  });
  ASSERT_TRUE(FramesUntil([&] { return !seen.results.empty(); }));
  // One more frame lets a repeated result show up; the comparisons below allow exactly one.
  Frames(1);
  EXPECT_FALSE(resultBeforeFlag);
  EXPECT_EQ(seen.results, std::vector<bool>{true});
  EXPECT_TRUE(seen.initializedWhenResultCame);
  EXPECT_EQ(seen.sdkComplete, std::vector<bool>{true});
  EXPECT_TRUE(LegacySDKProxy::IsInited());
  EXPECT_TRUE(LegacySDKProxy::IsFirebaseReady());

  // A second start after success reports false to both.
  Start([&](bool ok) { seen.results.push_back(ok); });
  Frames(2);
  // Both lists keep growing, so the single added false also shows that the first start's callback
  // was not called a second time.
  EXPECT_EQ(seen.results, (std::vector<bool>{true, false}));
  EXPECT_EQ(seen.sdkComplete, (std::vector<bool>{true, false}));
}

// The calls log e0 to e200. The first 200 fill the queue and e200 is dropped with the one warning.
// No start is needed, as readiness is applied directly.
TEST_F(LegacySDKProxyTest, EarlyAnalyticsWaitForReadinessAtMost200AndReplayInOrder) {
  for (int i = 0; i < 201; ++i) LegacySDKProxy::LogEvent("e" + std::to_string(i));
  EXPECT_EQ(log.Count("PendingAction Cache reach max limit: 200，other action will be dropped!"), 1);
  EXPECT_EQ(LegacyAnalyticsImpl::PendingCount(), 200u);
  // Until readiness the events sit in LegacyAnalyticsImpl, and the hub has seen none of them.
  EXPECT_TRUE(MavoAnalytics::Instance().Events().empty());

  LegacySDKProxy::AnalyticsApplySdkReady();
  // The reference is kept on purpose: it still shows the hub's list after the later call, which
  // the check on "after" relies on.
  const auto& events = MavoAnalytics::Instance().Events();
  ASSERT_EQ(events.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(events[i].name, "e" + std::to_string(i));
  EXPECT_EQ(LegacyAnalyticsImpl::PendingCount(), 0u);
  LegacySDKProxy::LogEvent("after");
  EXPECT_EQ(events.back().name, "after") << "once ready, a call runs at once";
}

// An absent setting means all four channels, value 15, and a priority of -1 is stored as 10, while
// 4 stays 4. Of the two data entries the null "gone" is left out, which makes one parameter.
TEST_F(LegacySDKProxyTest, AnEventsSettingBecomesItsChannelsAndItsAbsentPartsTheirDefaults) {
  const ObjectMap data{{"level", int32_t{3}}, {"gone", ObjectValue{}}};
  struct Case {
    const char* name;
    const ObjectMap* data;
    std::optional<EventSetting> setting;
    int priority;
    int channels;
    std::size_t parameters;
    int storedPriority;
  };
  // A default-constructed setting is not the same as no setting: it opens the maker's channel
  // alone, where a null pointer opens all four.
  const EventSetting onlyMavo;
  const EventSetting firebaseOnly(true, false, false, false);
  for (const Case& c : {Case{"no data, no setting", nullptr, std::nullopt, -1, 15, 0, 10},
                        Case{"data without nulls", &data, std::nullopt, 4, 15, 1, 4},
                        Case{"a new setting: the maker's only", nullptr, onlyMavo, -1, AnalyticsCapabilities::Mavo, 0, 10},
                        Case{"Firebase only", nullptr, firebaseOnly, -1, AnalyticsCapabilities::Firebase, 0, 10}}) {
    SCOPED_TRACE(c.name);
    // The optional is turned into the pointer the constructor expects, null when the row has no
    // setting.
    const PendingEventInfo info(c.name, c.data, c.setting ? &*c.setting : nullptr, c.priority);
    EXPECT_EQ(info.Priority, c.storedPriority);
    // Starting each row with a fresh hub makes Events()[0] this row's event. Process is then
    // called directly, so neither the queue nor readiness plays a part.
    MavoAnalytics::Reset();
    LogEventPendingAction(info).Process();
    ASSERT_EQ(MavoAnalytics::Instance().Events().size(), 1u);
    EXPECT_EQ(MavoAnalytics::Instance().Events()[0].capabilities.Value(), c.channels);
    EXPECT_EQ(MavoAnalytics::Instance().Events()[0].parameters.size(), c.parameters);
  }
  // GetDefaultSetting has all four flags on, in line with the 15 of an absent setting and unlike a
  // default-constructed one.
  EXPECT_EQ(EventSetting::GetDefaultSetting().ToString(), "EvenSetting: firebase:True, adjust:True, facebook:True, mavo:True");
}

TEST_F(LegacySDKProxyTest, AThrowingPrepareReportsFailureAndLeavesTheQueueWaiting) {
  // BuildAdsSdk is a coroutine, so its exception travels in the task and comes out where the start
  // awaits it, not at the call.
  protocol->adsSpec.fail = true;
  std::vector<bool> results, sdkComplete;
  LegacySDKProxy::Callbacks::SDK::OnSdkInitComplete.Add([&](bool ok) { sdkComplete.push_back(ok); });
  bool ready = false;
  Start([&](bool ok) { results.push_back(ok); }, [&] { ready = true; });
  // Logged after Start has returned but before any result, so the event joins the queue and shows
  // below whether a failed start drains it.
  LegacySDKProxy::LogEvent("waiting");
  ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
  Frames(1);
  EXPECT_TRUE(ready) << "the ready path ran before the failure";
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(sdkComplete, std::vector<bool>{false});
  EXPECT_FALSE(LegacySDKProxy::IsInited());
  // The core object survives a failed start, so its existence says nothing about success;
  // IsInitialized has to be asked.
  EXPECT_FALSE(RevaRuv::Instance()->IsInitialized());
  EXPECT_EQ(LegacyAnalyticsImpl::PendingCount(), 1u) << "the queue is never drained";
  EXPECT_TRUE(log.Contains("AdsManager Prepare error: no engine for this launch"));
  EXPECT_FALSE(log.Contains("RevaRuv: Calling DispatchInitializeAsync")) << "no service is started";
}

// A key without a value answers its type's zero: 0, an empty text, false or 0.0. The defaults
// passed for "unknown" (7, "x", true, 5, 1.0) all differ from that, so handing one back would
// fail.
TEST_F(LegacySDKProxyTest, RemoteValuesNeverAnswerTheCallersDefault) {
  Start();
  Frames(3);
  LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"level_interstitial", "12"}, {"ratio", "3.0"}, {"word", "x"}, {"flag", "true"}, {"sdk_app_rater", "{\"a\":1}"}});
  struct Case {
    const char* key;
    int asInt;
    std::string asString;
  };
  // Integers are read from the stored text: "12" gives 12, "3.0" gives 3, and "x" is no number and
  // gives 0. A number from the app description reads as text too, 100 as "100".
  for (const Case& c : {Case{"level_interstitial", 12, "12"}, Case{"ratio", 3, "3.0"}, Case{"word", 0, "x"},
                        Case{"unknown", 0, ""},
                        // the app description's default, a number
                        Case{"level_end_success_num", 100, "100"},
                        // read from the key the app description converts it to
                        Case{"app_rater", 0, "{\"a\":1}"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(LegacySDKProxy::GetRemoteInt(c.key, 7), c.asInt);
    EXPECT_EQ(LegacySDKProxy::GetRemoteString(c.key, "x"), c.asString);
  }
  // Each default is the opposite of the expected answer, so neither line can pass by returning it.
  EXPECT_TRUE(LegacySDKProxy::GetRemoteBool("flag", false));
  EXPECT_FALSE(LegacySDKProxy::GetRemoteBool("unknown", true));
  EXPECT_EQ(LegacySDKProxy::GetRemoteLong("unknown", 5), 0);
  EXPECT_EQ(LegacySDKProxy::GetRemoteDouble("ratio", 1.0), 3.0);
  EXPECT_EQ(LegacySDKProxy::GetRemoteDouble("unknown", 1.0), 0.0);
}

// Three kinds of snapshot are published by hand: an inactive one raises nothing, a failed one
// raises false, and an active one whose fetch is pending raises false as well but is logged
// differently.
TEST_F(LegacySDKProxyTest, OnlyActiveSnapshotsReachTheGameAsFetchResults) {
  Start();
  ASSERT_TRUE(FramesUntil([] { return LegacySDKProxy::IsInited(); }));
  Frames(5);  // past the start's own fetch
  std::vector<bool> results;
  // Subscribed only after the start's own fetch is over, so the list holds nothing but answers to
  // the snapshots published below.
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add([&](bool ok) { results.push_back(ok); });
  RemoteConfigManager& remote = RemoteConfigManager::Instance();
  remote.PublishSnapshot(FirebaseRemoteConfigGetter::Inactive());
  Frames(1);
  EXPECT_TRUE(results.empty()) << "an inactive snapshot raises nothing";
  EXPECT_TRUE(log.Contains("Remote config is not active, skipping fetch."));
  remote.PublishSnapshot(FirebaseRemoteConfigGetter::Failure());
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(log.Contains("Remote config fetch failed or not successful. LastFetchStatus: Failure"));
  // The last run's stored values, active before this run's fetch answers: not a failure (yet).
  log.Clear();
  // A reset RemoteConfig has no finished fetch, so the snapshot made from it is active while its
  // fetch is pending. The log was cleared first because the previous step's line contains "fetch
  // failed", which is checked for absence below.
  platform::firebase::RemoteConfig::Instance().Reset();
  remote.PublishSnapshot(FirebaseRemoteConfigGetter::Create(platform::firebase::RemoteConfig::Instance()));
  Frames(1);
  // The second false belongs to the pending fetch. The game gets the same value as for a failure;
  // only the log tells the two apart.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(log.Contains("Remote config active from the stored values; this run's fetch is pending."));
  EXPECT_FALSE(log.Contains("fetch failed")) << "a pending fetch was reported as failed";
  EXPECT_FALSE(log.Contains("fetched successfully")) << "a pending fetch was reported as done";
}

TEST_F(LegacySDKProxyTest, ARewardedLoadFailureRaisesBothHoldersOfBothForms) {
  using C = LegacySDKProxy::Callbacks;
  // One list shared by all handlers records the order across holders, which separate counters
  // could not show.
  std::vector<std::string> order;
  C::Ads::OnRewardADFailed.Add([&] { order.push_back("OnRewardADFailed"); });
  C::Ads::OnRewardedADLoadFailed.Add([&] { order.push_back("OnRewardedADLoadFailed"); });
  C::AdsExt::OnRewardFailed.Add([&](AdsBundle) { order.push_back("AdsExt.OnRewardFailed"); });
  C::AdsExt::OnRewardedLoadFailed.Add([&](AdsBundle) { order.push_back("AdsExt.OnRewardedLoadFailed"); });
  C::Ads::OnInterstitialAdsLoadFailed.Add([&](AdsBundle b) { order.push_back("interstitial " + b.AdUnitId); });
  // One call raises four holders: first the two in Ads, which take no argument, then the two in
  // AdsExt, which receive the bundle. It all happens within the call, without a start or a frame.
  LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoadFailed(AdsBundle{});
  LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialAdsLoadFailed(AdsBundle{"u1", {}, {}});
  EXPECT_EQ(order, (std::vector<std::string>{"OnRewardADFailed", "OnRewardedADLoadFailed", "AdsExt.OnRewardFailed",
                                             "AdsExt.OnRewardedLoadFailed", "interstitial u1"}));
}

// Follows the ads from before the start to a closed interstitial. Requests that cannot be served
// still answer their caller, with a cause or with false.
TEST_F(LegacySDKProxyTest, AdsAreNotReadyBeforeTheFrameworkAndComeUpWithIt) {
  EXPECT_FALSE(LegacySDKProxy::IsAdsReady());
  EXPECT_FALSE(LegacySDKProxy::IsInterstitialAdReady());
  // An empty optional means not answered yet, which a plain bool could not tell from an answer of
  // false.
  std::optional<bool> rewarded;
  LegacySDKProxy::ShowRewardAd("hint", [&](const std::string&, bool ok) { rewarded = ok; });
  EXPECT_EQ(rewarded, false) << "without the ads service and a loading dialog it answers at once";
  int adsInit = 0;
  LegacySDKProxy::Callbacks::Ads::OnAdsInitComplete.Add([&] { ++adsInit; });
  Start();
  EXPECT_TRUE(FramesUntil([] { return LegacySDKProxy::IsAdsReady(); }));
  // The higher limit leaves time for loading: 600 frames at 1/60 second are ten seconds, against
  // one second for the default 60.
  EXPECT_TRUE(FramesUntil([] { return LegacySDKProxy::IsInterstitialAdReady(); }, 600)) << "the unit's keeper loads it";
  EXPECT_TRUE(LegacySDKProxy::IsRewardAdReady());
  EXPECT_FALSE(LegacySDKProxy::IsNativeInterstitialAdReady()) << "the MAX engine serves no native ads";
  EXPECT_EQ(adsInit, 1);
  std::optional<AdsResult> native;
  LegacySDKProxy::CheckAndShowNativeInterstitial("p", {}, {}, [&](std::string, AdsResult r) { native = r; });
  std::optional<AdsResult> refused;
  // The checker is asked before anything is shown. Its false ends the request as ImpCap, while the
  // native request ends as NotImpl because the engine lacks that format.
  LegacySDKProxy::CheckAndShowInterstitial("p", [] { return false; }, {}, [&](std::string, AdsResult r) { refused = r; });
  Frames(1);
  ASSERT_TRUE(native && refused);
  EXPECT_EQ(native->Cause, AdCause::NotImpl);
  EXPECT_EQ(refused->Cause, AdCause::ImpCap);

  // A checker that throws fails its road; the caller still hears "not shown", once.
  std::vector<bool> continued;
  // The checker's return type is written out because its body only throws. The three frames that
  // follow give a second answer time to appear.
  LegacySDKProxy::CheckAndShowInterstitial(
      "main_win", []() -> bool { throw std::runtime_error("the gate broke"); },
      [&](const std::string&, bool shown) { continued.push_back(shown); });
  Frames(3);
  EXPECT_EQ(continued, std::vector<bool>{false});

  // A shown interstitial answers once it closed.
  std::optional<bool> shown;
  LegacySDKProxy::CheckAndShowInterstitial("main_win", [] { return true; },
                                           [&](const std::string&, bool ok) { shown = ok; });
  // While the ad is on screen the callback must stay silent, so the test first waits for the ad to
  // show, checks for silence, and only then closes it.
  ASSERT_TRUE(FramesUntil([&] { return standIns.ads.IsShowing(); }));
  EXPECT_FALSE(shown.has_value());
  standIns.ads.CloseAd();
  ASSERT_TRUE(FramesUntil([&] { return shown.has_value(); }));
  EXPECT_TRUE(*shown);
}

// The product name, device id and platform name are available without a start. The support address
// and user id are empty until the core and the account exist.
TEST_F(LegacySDKProxyTest, AppFactsComeFromTheAppDescriptionAndTheAccount) {
  EXPECT_EQ(LegacySDKProxy::ProductName(), "Quorrel");
  EXPECT_EQ(LegacySDKProxy::SupportEmail(), "") << "before the core exists";
  EXPECT_EQ(LegacySDKProxy::UID(), "");
  EXPECT_EQ(LegacySDKProxy::DeviceId(), engine::DeviceInfo::Instance().UniqueDeviceId());
  EXPECT_EQ(LegacySDKProxy::PlatformName(), "Android");
  Start();
  ASSERT_TRUE(FramesUntil([] { return LegacySDKProxy::IsInited(); }));
  EXPECT_EQ(LegacySDKProxy::SupportEmail(), LegacySDKProxy::AppSpec()->AppDetails().EmailUrl());
  // The user id may arrive later than IsInited, so it gets a wait of its own.
  EXPECT_TRUE(FramesUntil([] { return !LegacySDKProxy::UID().empty(); }))
      << "nobody signed in: the installation's anonymous backend account";
  EXPECT_EQ(LegacySDKProxy::UID(), AccountDataStore::Instance().Uid().value_or(""));
  // The values set here take the place of the app description's name and address from the next
  // read.
  LegacySDKProxy::SetAppSpec("Spot It Now", "help@example.org");
  EXPECT_EQ(LegacySDKProxy::ProductName(), "Spot It Now");
  EXPECT_EQ(LegacySDKProxy::SupportEmail(), "help@example.org");
}

TEST_F(LegacySDKProxyTest, ErrorReportsAndKeysWaitForReadinessThenReachCrashReporting) {
  auto& crash = platform::firebase::Crashlytics::Instance();
  // Collection is switched on first because Crashlytics sends reports only while it is enabled;
  // the empty list before readiness is then due to the waiting alone.
  crash.SetCrashlyticsCollectionEnabled(true);
  // A null exception pointer holds no error and leaves no report: three calls are made and two
  // reports arrive, the first of them the invalid_argument.
  LegacySDKProxy::LogException(std::exception_ptr());
  LegacySDKProxy::LogException(std::invalid_argument("object"));
  LegacySDKProxy::LogException("text only");
  LegacySDKProxy::CrashSetCustomKeys("", "v");
  LegacySDKProxy::CrashSetCustomKeys("k", "");
  LegacySDKProxy::CrashSetCustomKeys("k", "v");
  EXPECT_TRUE(crash.DeliveredReports().empty());
  LegacySDKProxy::AnalyticsApplySdkReady();
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].type, "std::invalid_argument") << "the error's own type is kept while it waits";
  EXPECT_EQ(reports[1].message, "text only");
  // The empty key leaves no entry, and "k" ends with the last value set.
  EXPECT_EQ(crash.CustomKeys(), (std::map<std::string, std::string>{{"k", "v"}}));
}

// Nothing is started and readiness is not applied, yet the recorder already has the properties, so
// these calls do not wait as events do. The record is a history: the second "b_level" is added
// behind the first.
TEST_F(LegacySDKProxyTest, UserPropertiesReachTheAnalyticsInOrder) {
  LegacySDKProxy::SetUserBLevel(3);
  LegacySDKProxy::SetUserBPlay(5);
  LegacySDKProxy::SetUserBLevel(4);
  EXPECT_EQ(analytics.UserProperties(),
            (std::vector<RecordingAnalytics::Property>{{"b_level", "3"}, {"b_play", "5"}, {"b_level", "4"}}));
  EXPECT_EQ(analytics.LastValue("b_level"), "4");
  // A property that was never set answers an empty text.
  EXPECT_EQ(analytics.LastValue("b_rank"), "");
}

// Traced: the first raise calls both subscribers and adds 1 and 2, and the second one removes
// itself while it runs. The second raise reaches only the first subscriber and adds -1.
FRAMEWORK_TEST(MulticastAction, SubscribersAreCalledInOrderAndRemovedByHandle) {
  MulticastAction<bool> holder;
  std::vector<int> calls;
  auto first = holder.Add([&](bool ok) { calls.push_back(ok ? 1 : -1); });
  // The handle is declared before Add because the lambda captures it by reference; Add's result is
  // stored there before the first raise reads it.
  MulticastAction<bool>::Handle second = 0;
  second = holder.Add([&](bool) {
    calls.push_back(2);
    holder.Remove(second);  // takes effect from the next raise
  });
  holder.Invoke(true);
  holder.Invoke(false);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, -1}));
  EXPECT_TRUE(holder.Remove(first));
  // A handle works once: removing it again answers false and changes nothing. The count is 0
  // because the other subscriber had already removed itself.
  EXPECT_FALSE(holder.Remove(first));
  EXPECT_EQ(holder.Count(), 0u);
}

}  // namespace
}  // namespace mavo::sdk::framework
