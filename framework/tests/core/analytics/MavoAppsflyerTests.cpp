// [MavoAppsflyer] the attribution transmitter on the SDK stand-in: which events go, parameter
// rules, what waits for the start, start and id back-off on the frame clock, conversion data,
// consent, ad platforms, and the callback manager's one survivor.
#include "framework/core/analytics/MavoAppsflyer.h"

#include <gtest/gtest.h>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/analytics/MavoAppsflyerManager.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/appsflyer/AppsFlyerSdk.h"

namespace mavo::sdk::framework {
namespace {

using platform::appsflyer::AppsFlyerSdk;
using platform::appsflyer::SdkCall;

constexpr AnalyticsCapabilities kWithMaker = AnalyticsCapabilities(AnalyticsCapabilities::Mavo | 1);

// Lists two events: one passes its parameters as they are, the other runs them through the revenue
// rule. The key is a recognisable text so that a test can search the log for it.
AppsFlyerConfig Config() {
  AppsFlyerConfig config;
  config.DevKey = "devkey-should-stay-out-of-logs";
  config.AppId = "1234567890";
  config.Strategy = AppsFlyerStrategy::Create({AppsflyerEventDefinition::Define("level_end_success_5"),
                                               AppsflyerEventDefinition::Define("rev", AppsflyerEventRule::Revenue())});
  return config;
}

// Copies the matching calls in the order they were recorded, so back() is the latest one. The
// record keeps growing within a test, which is why callers compare counts or look at the end
// instead of expecting a single call.
std::vector<SdkCall> CallsOf(const std::string& kind) {
  std::vector<SdkCall> out;
  for (const auto& call : AppsFlyerSdk::Instance().Calls())
    if (call.kind == kind) out.push_back(call);
  return out;
}

// Members are built in declaration order: the transmitter exists before the log capture does, and
// both come after the base fixture's engine.
class MavoAppsflyerTest : public FrameworkTest {
 protected:
  AppsFlyerSdk& sdk = AppsFlyerSdk::Instance();
  MavoAnalytics& hub = MavoAnalytics::Instance();
  // The static overload with a config makes the transmitter; the overload without arguments,
  // awaited in Start(), is a separate later step on that object.
  std::shared_ptr<MavoAppsflyer> transmitter = MavoAppsflyer::Prepare(Config());
  engine::LogCapture log;

  // Steps frames of 0.1 s. Adding 0.5 before the cast rounds to the nearest frame: 2.1 gives 21
  // frames, and a product that lands just under a whole number does not lose one.
  void Seconds(double seconds) {
    const int frames = static_cast<int>(seconds * 10 + 0.5);
    for (int i = 0; i < frames; ++i) engine.RunFrames(1, 0.1f);
  }
  // Gives the task at most 600 frames of 1/60 s, ten seconds on the frame clock, and takes no step
  // when it is already complete. The assertion leaves only this helper, so a caller goes on after
  // a failure.
  void Await(engine::Task<void> task) {
    for (int i = 0; i < 600 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    ASSERT_TRUE(task.IsCompleted());
  }
  // Preparation has to finish before initialization begins. Initialize also completes when the
  // SDK's start fails, so a test that needs a running SDK must check State().
  void Start() {
    Await(transmitter->Prepare());
    Await(transmitter->Initialize());
  }
  // Opens the database first, because the property storage is built on the handle that
  // GetDatabase() returns.
  void OpenStore() {
    engine.SetLockstep(true);  // frames wait for the store's worker
    Await(storage::MavoDatabase::Instance().InitDatabase());
    // The backend is a by-value parameter, so the coroutine frame holds its own shared pointer
    // while it is suspended.
    Await([](std::shared_ptr<storage::IPropertyStorage> backend) -> engine::Task<void> {
      co_await storage::AppProperty::Initialize(backend, 256);
    }(std::make_shared<storage::SqlitePropertyStorage>(storage::MavoDatabase::Instance().GetDatabase())));
  }
};

// Two conditions must hold together: the name is in the strategy and the flags carry the Mavo
// channel. The AppsFlyer flag alone does not let a listed event through, and kWithMaker does not
// help level_end_success_6, which is not listed.
TEST_F(MavoAppsflyerTest, OnlyListedEventsWithTheMakersChannelReachTheSdk) {
  Start();
  struct Case {
    const char* name;
    AnalyticsCapabilities flags;
    bool sent;
  } cases[] = {
      {"level_end_success_5", AnalyticsCapabilities::FirebaseCapabilities(), false},
      {"level_end_success_5", AnalyticsCapabilities(AnalyticsCapabilities::AppsFlyer), false},
      {"level_end_success_5", kWithMaker, true},
      {"level_end_success_6", kWithMaker, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags.Value()));
    // Earlier cases leave their calls in the record, so each case counts only what it adds.
    const std::size_t before = CallsOf("event").size();
    const auto answer = transmitter->Transmit(c.name, ObjectMap{{"level", 5}}, c.flags, std::nullopt);
    EXPECT_EQ(CallsOf("event").size() - before, c.sent ? 1u : 0u);
    // The answer names the channel that took the event; an event that is turned away gives the
    // empty set, not an error.
    EXPECT_EQ(answer, c.sent ? AnalyticsCapabilities::AppsFlyerCapabilities() : AnalyticsCapabilities());
  }
}

TEST_F(MavoAppsflyerTest, TheRevenueRuleMovesValueElseRevenueToAfRevenueAndLeavesTheInputAlone) {
  // With both keys present, value wins and becomes af_revenue, while revenue stays under its own
  // name. Only when value is absent is revenue moved.
  const ObjectMap both{{"value", 1.5}, {"revenue", 2.0}, {"currency", std::string("USD")}};
  const auto moved = AppsflyerEventRule::ValueToAfRevenue(both);
  EXPECT_EQ(*moved, (ObjectMap{{"af_revenue", 1.5}, {"revenue", 2.0}, {"currency", std::string("USD")}}));
  EXPECT_EQ(both.count("value"), 1u);
  EXPECT_EQ(*AppsflyerEventRule::ValueToAfRevenue(ObjectMap{{"revenue", 2.0}}), (ObjectMap{{"af_revenue", 2.0}}));
  // Missing parameters turn into an empty map, so the result can be dereferenced here too.
  EXPECT_EQ(*AppsflyerEventRule::ValueToAfRevenue(std::nullopt), ObjectMap{});

  Start();
  transmitter->Transmit("rev", ObjectMap{{"value", 1.5}, {"currency", std::string("USD")}}, kWithMaker, std::nullopt);
  const auto sent = CallsOf("event").back().parameters;
  // The SDK gets its parameters as texts, so the number 1.5 arrives as "1.5". The old key value is
  // gone, and currency passes untouched.
  EXPECT_EQ(sent, (std::map<std::string, std::string>{{"af_revenue", "1.5"}, {"currency", "USD"}}));
  // A name may be defined once per strategy; a duplicate is refused when the strategy is created,
  // not when an event is sent.
  EXPECT_THROW(AppsFlyerStrategy::Create({AppsflyerEventDefinition::Define("a"), AppsflyerEventDefinition::Define("a")}),
               std::invalid_argument);
}

// The single scripted failure uses up the attempt made inside Start(), so the transmitter is still
// waiting for its retry when the two events come in.
TEST_F(MavoAppsflyerTest, AnEventBeforeTheStartAnswersNoChannelAndIsSentAfterTheStartInOrder) {
  sdk.FailNextStarts(1);
  Start();
  // A waiting event is answered with no channel although it will be sent later, so this answer
  // does not mean that the event was dropped.
  EXPECT_EQ(transmitter->Transmit("level_end_success_5", ObjectMap{}, kWithMaker, std::nullopt),
            AnalyticsCapabilities());
  transmitter->Transmit("rev", ObjectMap{{"value", 1}}, kWithMaker, std::nullopt);
  EXPECT_TRUE(CallsOf("event").empty());
  EXPECT_EQ(transmitter->PendingActionCount(), 2u);
  // The first retry is due after 2 s; 21 frames of 0.1 s go just past it.
  Seconds(2.1);
  ASSERT_EQ(transmitter->State(), AppsFlyerSdkState::Initialized);
  const auto events = CallsOf("event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "level_end_success_5");
  // The revenue rule holds for waiting events as well: value 1 went in and af_revenue "1" comes
  // out.
  EXPECT_EQ(events[1].parameters.at("af_revenue"), "1");
  EXPECT_EQ(transmitter->PendingActionCount(), 0u);
}

// Four failures mean that the fifth start succeeds. Each pass of the loop checks both sides of a
// delay: no new start 0.2 s before it ends, exactly one more when it has ended.
TEST_F(MavoAppsflyerTest, FailedStartsRetryAfterTheBackoffOnTheFrameClockAndTheHubGoesOn) {
  sdk.FailNextStarts(4);
  Start();  // completes although the start failed
  EXPECT_EQ(transmitter->State(), AppsFlyerSdkState::Initializing);
  // The attempt made inside Start() is already in the record, so counting begins at one.
  int starts = 1;
  for (double delay : {2.0, 2.0, 3.0, 5.0}) {
    SCOPED_TRACE(delay);
    Seconds(delay - 0.2);
    EXPECT_EQ(static_cast<int>(CallsOf("start").size()), starts);
    Seconds(0.2);
    EXPECT_EQ(static_cast<int>(CallsOf("start").size()), ++starts);
  }
  EXPECT_EQ(transmitter->State(), AppsFlyerSdkState::Initialized);
  // A successful start is reported to the hub as an event of its own, with both time measurements
  // as parameters.
  EXPECT_EQ(hub.Events().back().name, "af_sdk_start");
  EXPECT_EQ(hub.Events().back().parameters.count("latency"), 1u);
  EXPECT_EQ(hub.Events().back().parameters.count("duration"), 1u);
  // Later attempts keep growing up to ten minutes and never wrap.
  EXPECT_EQ(MavoAppsflyer::StartRetryDelaySeconds(13), 377);
  // The checked delays fit the Fibonacci numbers: 377 at attempt 13 would be followed by 610,
  // which the limit cuts to 600.
  EXPECT_EQ(MavoAppsflyer::StartRetryDelaySeconds(14), 600);
  // A Fibonacci number outgrows 64 bits long before the 500th, so the limit has to take hold
  // before such a sum is formed.
  EXPECT_EQ(MavoAppsflyer::StartRetryDelaySeconds(500), 600);
  EXPECT_EQ(MavoAppsflyer::IdRetryDelaySeconds(1), 3);
  // Id reads start at 3 s and have a lower limit: after 55 the series would go to 89, and 60 is
  // used instead.
  EXPECT_EQ(MavoAppsflyer::IdRetryDelaySeconds(9), 55);
  EXPECT_EQ(MavoAppsflyer::IdRetryDelaySeconds(10), 60);
  EXPECT_EQ(MavoAppsflyer::IdRetryDelaySeconds(500), 60);
  EXPECT_FALSE(log.Contains("devkey-should-stay-out-of-logs"));
}

// Two empty answers cover the read during Start() and the first retry. That retry comes after 3 s,
// so the first wait of 3.2 s still ends with the placeholder, and only the second wait reaches a
// read that returns an id.
TEST_F(MavoAppsflyerTest, AnEmptyIdReadsUnknownUntilALaterReadSucceeds) {
  sdk.AnswerEmptyIds(2);
  Start();
  EXPECT_EQ(hub.LatestUserIdentification().AppsflyerId, "unknown");
  Seconds(3.2);
  EXPECT_EQ(hub.LatestUserIdentification().AppsflyerId, "unknown");
  Seconds(3.2);
  const auto id = hub.LatestUserIdentification().AppsflyerId;
  ASSERT_TRUE(id);
  EXPECT_NE(*id, "unknown");
  EXPECT_EQ(*id, sdk.GetAppsFlyerId());
  // The log line shows the first two characters and then stars, enough to compare two ids without
  // printing one.
  EXPECT_TRUE(log.Contains("AppsFlyer Id: " + id->substr(0, 2) + "*"));
  EXPECT_FALSE(log.Contains("AppsFlyer Id: " + *id)) << "the transmitter logs the id masked";
}

// Without a media source, a non-organic text reads "unknown", while organic, empty or unparsable
// texts read "organic". A missing campaign reads "unknown" in each of these cases.
TEST_F(MavoAppsflyerTest, ConversionDataBecomesMediaSourceAndCampaign) {
  struct Case {
    const char* text;
    const char* source;
    const char* campaign;
  } cases[] = {
      {R"({"af_status":"Non-organic","campaign":"spring"})", "unknown", "spring"},
      {R"({"af_status":"Non-organic","media_source":"ads_net","campaign":"c1"})", "ads_net", "c1"},
      {R"({"af_status":"Organic"})", "organic", "unknown"},
      {"{}", "organic", "unknown"},
      {"not json", "organic", "unknown"},
  };
  Start();
  MavoAppsflyerManager* manager = MavoAppsflyerManager::Instance();
  // The test does not create the manager itself; it must be there once the start sequence has run.
  ASSERT_NE(manager, nullptr);
  engine.RunFrames(2, 0.016f);
  EXPECT_EQ(hub.GetUserProperty("af_media_source"), "organic");  // the empty data delivered at subscription
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Calls the handler directly in place of the SDK. No stored data is in play here, so each
    // delivery replaces the properties of the one before.
    manager->OnConversionDataSuccess(c.text);
    engine.RunFrames(2, 0.016f);
    EXPECT_EQ(hub.GetUserProperty("af_media_source"), c.source);
    EXPECT_EQ(hub.GetUserProperty("af_campaign"), c.campaign);
    ASSERT_TRUE(MavoAppsflyer::ConversionData());
    // The raw text is kept exactly as it was delivered, even when it cannot be parsed.
    EXPECT_EQ(MavoAppsflyer::ConversionData()->RawConversionData(), c.text);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Fallback JSON parsing also failed: "));
}

// The data is set before Start() but must not have reached the hub when Start() returns; 1.6 s
// later it is both a user property and a stored value.
TEST_F(MavoAppsflyerTest, TheStandInDeliversConversionDataAfterItsLatencyAndItIsStored) {
  OpenStore();
  sdk.SetConversionData(R"({"af_status":"Non-organic","media_source":"net_a","campaign":"c9"})");
  Start();
  EXPECT_NE(hub.GetUserProperty("af_media_source"), "net_a");
  Seconds(1.6);
  EXPECT_EQ(hub.GetUserProperty("af_media_source"), "net_a");
  std::optional<AppsflyerConversionData> stored;
  // The coroutine writes through a pointer to a local of the test, which outlives the wait.
  Await([](std::optional<AppsflyerConversionData>* out) -> engine::Task<void> {
    *out = co_await MavoAppsflyerExtension::GetAppsflyerConversionData(storage::AppProperty::Instance());
  }(&stored));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetCampaign(), "c9");
}

TEST_F(MavoAppsflyerTest, StoredConversionDataIsAppliedAtOnceAndNoLaterDeliveryIsListenedTo) {
  OpenStore();
  Await(MavoAppsflyerExtension::SetAppsflyerConversionData(
      storage::AppProperty::Instance(), AppsflyerConversionData(std::string(R"({"media_source":"kept","campaign":"k"})"))));
  // A default-made value is invalid and is refused with a log line, so the valid data stored just
  // before stays in place.
  Await(MavoAppsflyerExtension::SetAppsflyerConversionData(storage::AppProperty::Instance(), AppsflyerConversionData()));
  EXPECT_TRUE(log.Contains("Appsflyer conversion data is invalid!! Not setting to property"));
  sdk.SetConversionData(R"({"media_source":"later"})");
  Start();
  engine.RunFrames(3, 0.016f);
  EXPECT_EQ(hub.GetUserProperty("af_media_source"), "kept");
  Seconds(2);
  EXPECT_EQ(MavoAppsflyerManager::Instance()->ConversionData().GetMediaSource(), "later");
  EXPECT_EQ(hub.GetUserProperty("af_media_source"), "kept");
  EXPECT_FALSE(log.Contains("First Fetch Appsflyer Conversion Data"));
}

// Letter case does not matter for MAX, and names without a code of their own, the empty one
// included, share 13.
TEST_F(MavoAppsflyerTest, AdPlatformsMapToTheSdksMediationCodes) {
  const std::pair<const char*, int> cases[] = {{"MAX", 3}, {"max", 3}, {"AdMob", 1}, {"ulp", 2},
                                               {"pangle", 13}, {"fb", 13}, {"", 13}};
  for (const auto& [platform, code] : cases) EXPECT_EQ(MavoAppsflyer::MapAdPlatformToMediationNetwork(platform), code) << platform;
}

// Outside the EEA the user's denials are not passed on: gdpr is false and both answers are true.
// Inside it, data usage needs the user's grant and the remote switch together, so a grant with the
// switch off gives false, and a denial stays false with the switch on. An answer the user never
// gave stays "unset", even with the switch on.
TEST_F(MavoAppsflyerTest, ConsentFollowsTheUsersAnswerAndTheRemoteSwitchMayOnlyTakeDataUsageAway) {
  using Status = ConsentStatus;
  struct Case {
    bool eea;
    std::optional<Status> userData;
    std::optional<Status> personalization;
    bool forceDataUsage;
    const char* gdpr;
    const char* dataUsage;
    const char* adsPersonalization;
  } cases[] = {
      {false, Status::Denied, Status::Denied, true, "false", "true", "true"},
      {true, Status::Denied, Status::Granted, true, "true", "false", "true"},
      {true, Status::Granted, Status::Denied, false, "true", "false", "false"},
      {true, Status::Granted, Status::Granted, true, "true", "true", "true"},
      {true, std::nullopt, std::nullopt, true, "true", "unset", "unset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dataUsage) + " " + (c.eea ? "eea" : "outside"));
    standIns.RemoteValues({{"analytics_config", c.forceDataUsage ? R"({"af_force_data_usage":true})"
                                                                 : R"({"af_force_data_usage":false})"}});
    // Each case makes and prepares a new transmitter after its remote value is set, so the switch
    // is read afresh and not carried over from the case before.
    auto fresh = MavoAppsflyer::Prepare(Config());
    Await(fresh->Prepare());
    ConsentData consent;
    consent.IsEea = c.eea;
    // An unanswered question is left out of the map, which differs from a denial.
    if (c.userData) consent.Consents[ConsentType::AdUserData] = *c.userData;
    if (c.personalization) consent.Consents[ConsentType::AdPersonalization] = *c.personalization;
    // This transmitter is never initialized, so the consent call in the record shows that consent
    // does not wait for the SDK's start.
    fresh->SetConsent(consent);
    const auto sent = CallsOf("consent").back().parameters;
    EXPECT_EQ(sent.at("gdpr"), c.gdpr);
    EXPECT_EQ(sent.at("data_usage"), c.dataUsage);
    EXPECT_EQ(sent.at("ads_personalization"), c.adsPersonalization);
    EXPECT_EQ(sent.at("ad_storage"), "unset");
  }
}

// The manager is mounted under a parent on purpose: adding the component moves its object to the
// top of the scene. Asking for another one returns the first, and initialization is logged once.
TEST_F(MavoAppsflyerTest, OnlyTheFirstManagerSurvivesAtTheTopOfTheScene) {
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject* child = engine::GameObject::Create("Appsflyer", parent);
  MavoAppsflyerManager* first = child->AddComponent<MavoAppsflyerManager>();
  EXPECT_EQ(MavoAppsflyerManager::Instance(), first);
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_TRUE(log.Contains("AppsFlyerAttributionManager mounted under a child node, fixing the node mounting."));
  EXPECT_EQ(MavoAppsflyerManager::CreateComponent(), first);
  engine.RunFrames(2, 0.016f);
  EXPECT_EQ(MavoAppsflyerManager::Instance(), first);
  EXPECT_EQ(log.Count("AppsFlyerAttributionManager initialized."), 1);

  first->OnConversionDataFail("timeout");
  first->OnAppOpenAttribution(R"({"deep_link":"x"})");
  // A text that cannot be parsed fills only the failure message; the attribution read by the call
  // before stays available.
  first->OnAppOpenAttribution("not json");
  EXPECT_EQ(first->ConversionDataFailed(), "timeout");
  EXPECT_EQ(first->AppOpenAttribution().at("deep_link"), "x");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check.
  EXPECT_EQ(first->AppOpenAttributionFailed().rfind("Failed to process: ", 0), 0u);
  // After the object is gone and frames have run, the static instance is cleared and no longer
  // points at the destroyed component.
  engine::Destroy(child);
  engine.RunFrames(2, 0.016f);
  EXPECT_EQ(MavoAppsflyerManager::Instance(), nullptr);
}

// The failed first start holds the ad revenue back: its task stays open, and it completes with a
// result only after the retry at 2 s.
TEST_F(MavoAppsflyerTest, AdRevenueAndTheMessagingTokenWaitForTheStart) {
  sdk.FailNextStarts(1);
  Start();
  ImpressionData impression;
  impression.Platform = "AdMob";
  impression.NetworkName = "net_b";
  impression.Currency = "USD";
  impression.PublisherRevenue = 0.25;
  impression.UnitId = "unit-1";
  auto revenue = transmitter->TransmitAdRevenue(impression);
  transmitter->OnFCMTokenReceived("sender", "token-abcdef");
  transmitter->OnFCMTokenReceived("sender", "");
  EXPECT_FALSE(revenue.IsCompleted());
  EXPECT_TRUE(CallsOf("ad_revenue").empty());
  Seconds(2.1);
  ASSERT_TRUE(revenue.IsCompleted());
  const auto sent = CallsOf("ad_revenue").at(0).parameters;
  EXPECT_EQ(sent.at("mediation_network"), "1");
  EXPECT_EQ(sent.at("monetization_network"), "net_b");
  EXPECT_EQ(sent.at("ad_unit"), "unit-1");
  // Fields that the impression does not fill are sent as "unknown" instead of being left out.
  for (const char* key : {"country", "ad_type", "placement"}) EXPECT_EQ(sent.at(key), "unknown") << key;
  const TrackRevenueResult result = revenue.Result();
  EXPECT_EQ(result.Capabilities, AnalyticsCapabilities::AppsFlyerCapabilities());
  // The result keeps the revenue as a number, while the SDK call carries its parameters as texts.
  EXPECT_EQ(std::get<double>(result.Parameters.at("ad_revenue")), 0.25);
  EXPECT_EQ(CallsOf("uninstall_token").size(), 1u) << "an empty token is not passed on";
  EXPECT_FALSE(log.Contains("token-abcdef"));
}

}  // namespace
}  // namespace mavo::sdk::framework
