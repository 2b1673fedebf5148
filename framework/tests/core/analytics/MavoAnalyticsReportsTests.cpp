// The hub's reports on a real framework start: identifiers, consents, ad and revenue events and
// the cumulative revenue thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"
#include "framework/core/analytics/MavoAbTransmitter.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/StartupTest.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace mavo::sdk::framework {
namespace {

using platform::facebook::FacebookAppEvents;
using platform::firebase::FirebaseAnalytics;
using storage::AppProperty;

// A transmitter that records what the hub hands to it, one list per kind of call. It returns no
// capabilities and can be told to fail on revenue.
class ReportSink : public AnalyticsTransmitter {
 public:
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>&, AnalyticsCapabilities,
                                 const std::optional<AppEventOptions>&) override {
    events.push_back(name);
    return {};
  }
  void TransmitProperty(const std::string& key, const std::string& value) override {
    properties.emplace_back(key, value);
  }
  void SetConsent(const ConsentData& consent) override { consents.push_back(consent); }
  engine::Task<TrackRevenueResult> TransmitAdRevenue(const ImpressionData& impression) override {
    // As this is a coroutine, the exception goes to the promise of the task and does not leave the
    // call directly.
    if (failRevenue) throw std::runtime_error("revenue refused");
    revenues.push_back(impression.PublisherRevenue);
    co_return TrackRevenueResult::Empty();
  }
  void TransmitABProperties(const std::map<std::string, std::string>& properties) override {
    abMaps.push_back(properties);
  }
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<ConsentData> consents;
  std::vector<std::map<std::string, std::string>> abMaps;
  std::vector<double> revenues;
  bool failRevenue = false;
};

// The consent library answering a purpose string of the test's choice.
class PurposeAgent : public IConsentAgent {
 public:
  void Init(const std::string&, const std::string&) override {}
  void RequestGDPR(const std::optional<std::string>&, int) override {}
  void ResetGDPR() override {}
  std::string GetPurposesValue() override { return purposes; }
  bool InitSuccess() const override { return true; }
  // Changed between cases; the consent flow reads the current value at each request.
  std::string purposes;
};

// Starts the whole framework with a recording transmitter in the hub. Helpers run frames while
// waiting, because the hub's work finishes over several frames.
class MavoAnalyticsReportsTest : public testing::StartupTest {
 protected:
  void StartHub() {
    // Registration has to come before the start, since the hub takes no more transmitters once it
    // prepares them.
    hub().RegisterTransmitter(sink);
    Start();
    ASSERT_TRUE(FramesUntilInitialized(120));
    FramesUntil([&] { return hub().LifecycleState() == TransmitterLifecycleState::Initialized; }, 120);
    ASSERT_EQ(hub().LifecycleState(), TransmitterLifecycleState::Initialized);
  }
  // Looks the instance up on each use, so the test that resets the singletons reaches the new hub
  // afterwards.
  static MavoAnalytics& hub() { return MavoAnalytics::Instance(); }
  template <class T>
  T Await(engine::Task<T> task) {
    // Tasks advance with the frames, so blocking on the result would hang; the frame limit turns a
    // stuck task into a failed expectation.
    FramesUntil([&] { return task.IsCompleted(); }, 120);
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  double StoredTotal(const std::string& name) {
    // The default of -1 tells a total that was never stored from one that was reset to 0.
    return Await(AppProperty::Instance().GetDouble(storage::PropertyKeys::TotalAdRevenue(name), -1.0));
  }
  // Searches from the newest event back and returns the address of the hub's own record, or null
  // when the name was not logged. Equal addresses from two calls therefore mean that no newer
  // event of that name has come.
  static const MavoAnalytics::LoggedEvent* HubLast(const std::string& name) {
    const auto& events = hub().Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  static ImpressionData Impression(double revenue, std::string format = "INTER") {
    ImpressionData data;
    data.Platform = "MAX";
    data.NetworkName = "TestNetwork";
    data.UnitId = "unit-1";
    data.UnitFormat = std::move(format);
    data.Placement = "level_end";
    data.Currency = "USD";
    data.PublisherRevenue = revenue;
    return data;
  }

  std::shared_ptr<ReportSink> sink = std::make_shared<ReportSink>();
};

// A name is the number with its point removed: 0.05 becomes "005" and 2.5 becomes "25". An empty
// name marks a refused threshold: the reserved 0.01 and 0.2, a negative one, and anything above 5,
// which itself is still accepted.
TEST(MavoAnalyticsThresholds, NamesOfCumulativeThresholds) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.05, "005"}, {1, "1"}, {0.5, "05"}, {0.001, "0001"}, {2.5, "25"}, {5, "5"},
      {0.01, ""},    {0.2, ""}, {-0.1, ""},  {5.01, ""}};
  for (const auto& [threshold, name] : cases) {
    EXPECT_EQ(MavoAnalytics::GetCumulativeThresholdName(threshold), name) << threshold;
  }
}

TEST_F(MavoAnalyticsReportsTest, AThresholdAccumulatesUnderItsNameAndReportsWhenReached) {
  StartHub();
  // 0.03 stays below 0.05 and is merely stored. 0.01 is refused, so it reports nothing although
  // the revenue exceeds it.
  EXPECT_TRUE(Await(hub().AccumulateAndLogExtendedAdRevenue(Impression(0.03), {0.05, 0.01})).empty());
  EXPECT_DOUBLE_EQ(StoredTotal("005"), 0.03);
  // The stored 0.03 plus 0.02 reaches 0.05, so reaching the threshold exactly is enough to report
  // it.
  EXPECT_EQ(Await(hub().AccumulateAndLogExtendedAdRevenue(Impression(0.02), {0.05})), std::set<std::string>{"005"});
  const auto* event = HubLast("tch_ad_rev_roas_005");
  ASSERT_NE(event, nullptr);
  EXPECT_DOUBLE_EQ(std::get<double>(event->parameters.at("value")), 0.05);
  EXPECT_EQ(event->parameters.at("ad_platform"), ObjectValue(std::string("MAX")));
  EXPECT_FALSE(event->capabilities.HasCapability(AnalyticsCapabilities::Facebook));
  EXPECT_DOUBLE_EQ(StoredTotal("005"), 0.0) << "a reported total starts again";
  EXPECT_TRUE(log.Contains("cumulativeThreshold is reserved")) << "0.01 is refused";
}

TEST_F(MavoAnalyticsReportsTest, ConcurrentImpressionsNeitherLoseNorDoubleATotal) {
  StartHub();
  std::vector<engine::Task<std::set<std::string>>> tasks;
  // The tasks are all created before any is awaited, so their reading and writing of the same
  // total can overlap. Twenty times 0.125 is 2.5, exact in binary and below the threshold of 5, so
  // no report resets the total; a lost update would leave less.
  for (int i = 0; i < 20; ++i) tasks.push_back(hub().AccumulateAndLogExtendedAdRevenue(Impression(0.125), {5.0}));
  FramesUntil([&] { return std::all_of(tasks.begin(), tasks.end(), [](auto& t) { return t.IsCompleted(); }); }, 300);
  EXPECT_DOUBLE_EQ(StoredTotal("5"), 2.5);
}

TEST_F(MavoAnalyticsReportsTest, PurposeConsentsBecomeTheFourGoogleConsentsOnlyInAListedCountry) {
  StartHub();
  // The start's own consent request refreshes the consents when it ends: on a loaded machine that
  // is after the hub is ready, so it is waited for before the cases count what reaches the sink.
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("RequestGdpr result:"); }, 600));
  // The listed country is the one the device reports, so the cases do not depend on where the
  // tests run.
  const std::string here = PlatformUtils::CountryCode();
  struct Case {
    const char* purposes;
    bool listed;
    std::string result;
  };
  // Purpose 1 alone grants the two storage consents, giving "1100"; all seven purposes grant all
  // four. A country off the list, a string with a character other than 0 and 1, or an empty string
  // gives no result.
  const std::vector<Case> cases = {
      {"1", true, "1100"}, {"1111111", true, "1111"}, {"1111111", false, ""}, {"12", true, ""}, {"", true, ""}};
  auto agent = std::make_shared<PurposeAgent>();
  MavoConsentFlow::SetAgentForTesting(agent);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.purposes + std::string(c.listed ? " listed" : " elsewhere"));
    agent->purposes = c.purposes;
    AnalyticsConfig config;
    config.DmaCountry = {c.listed ? here : std::string("ZZ")};
    // Cleared for each case, so that exactly one consent call can be expected from the refresh.
    sink->consents.clear();
    EXPECT_EQ(Await(hub().RefreshConsents(config)), c.result);
    ASSERT_EQ(sink->consents.size(), 1u);
    // The region flag follows the result: without one, the transmitter still gets a call, but with
    // the flag off and no consents.
    EXPECT_EQ(sink->consents[0].IsEea, !c.result.empty());
    if (c.result.empty()) {
      EXPECT_TRUE(sink->consents[0].Consents.empty());
      continue;
    }
    const auto& consents = sink->consents[0].Consents;
    // at() throws for a type that is absent, so this also checks that each of the four consents
    // was sent.
    auto granted = [&](ConsentType type) { return consents.at(type) == ConsentStatus::Granted; };
    EXPECT_EQ(std::string() + (granted(ConsentType::AdStorage) ? "1" : "0") +
                  (granted(ConsentType::AnalyticsStorage) ? "1" : "0") +
                  (granted(ConsentType::AdPersonalization) ? "1" : "0") +
                  (granted(ConsentType::AdUserData) ? "1" : "0"),
              c.result);
    EXPECT_EQ(Await(AppProperty::Instance().GetString(storage::PropertyKeys::GoogleDma(), "")), c.result);
  }
}

TEST_F(MavoAnalyticsReportsTest, AnEmptyIdentifierOnlyWarnsAndAGivenOneIsStoredAndTransmitted) {
  StartHub();
  Frames(120);  // the start's own ids (the account's user id among them) are through
  sink->properties.clear();
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Keeps just the two identifiers under test, since other user properties may arrive in the same
  // frames.
  auto ids = [&] {
    Pairs out;
    for (const auto& p : sink->properties) {
      if (p.first == "appsflyer_id" || p.first == "gps_ad_id") out.push_back(p);
    }
    return out;
  };
  // An empty id is dropped even though storing was asked for; nothing may reach the store or the
  // sink.
  hub().ApplyAppsFlyerId("", true);
  hub().ApplyGoogleAdId("", true);
  Frames(2);
  EXPECT_TRUE(log.Contains("AppsFlyerId is empty"));
  EXPECT_TRUE(log.Contains("GooglePlayService Ad ID is empty"));
  EXPECT_TRUE(ids().empty());
  EXPECT_FALSE(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AnalyticsAppsflyerId())));

  hub().ApplyAppsFlyerId("af-7", true);
  // With false the id goes to the transmitters and the identification but not to the store. The
  // check below compares for inequality because the start may have stored an advertising id of its
  // own.
  hub().ApplyGoogleAdId("gaid-1", false);
  Frames(2);
  EXPECT_EQ(ids(), (Pairs{{"appsflyer_id", "af-7"}, {"gps_ad_id", "gaid-1"}}));
  EXPECT_EQ(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AnalyticsAppsflyerId())), "af-7");
  EXPECT_NE(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AnalyticsAdId())), "gaid-1")
      << "not persistent";
  EXPECT_EQ(hub().LatestUserIdentification().GpsAdId, "gaid-1");
  EXPECT_EQ(hub().LatestUserIdentification().AppsflyerId, "af-7");
}

TEST_F(MavoAnalyticsReportsTest, TheStartReadsTheDevicesAdvertisingIdIntoTheIdentificationTheStoreAndTheTransmitters) {
  const std::string adId = "38400000-8cf0-11bd-b23e-10b96e40000d";
  // Has to be set before the start, which reads it from the device.
  ASSERT_TRUE(engine::DeviceSettings::Apply("ad-id", adId));
  StartHub();
  // The id is read apart from the hub's initialization and may arrive after the hub is ready.
  FramesUntil([&] { return hub().LatestUserIdentification().GpsAdId.has_value(); }, 120);
  EXPECT_EQ(hub().LatestUserIdentification().GpsAdId, adId);
  EXPECT_EQ(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AnalyticsAdId())), adId);
  Frames(2);
  EXPECT_NE(std::find(sink->properties.begin(), sink->properties.end(), std::make_pair(std::string("gps_ad_id"), adId)),
            sink->properties.end());
  EXPECT_FALSE(log.Contains(adId)) << "never in the clear";
}

TEST_F(MavoAnalyticsReportsTest, AdDisplaysAndClicksByTypeAndAnUnknownTypeSendsNothing) {
  StartHub();
  // Facebook has to be ready first, so that the calls below are among those it records.
  FramesUntil([] { return FacebookAppEvents::Instance().IsInitialized(); });
  // The ad type picks the event: rewarded video gives "rads_imp", a banner click "bads_clk". The
  // placement becomes item_category and the unit id item_name.
  hub().LogAdDisplay("rewarded_video", "chest", "rv-unit", {{"duration", int64_t{1200}}});
  hub().LogAdClick("banner", "home", "b-unit");
  hub().LogAdDisplay("splash", "home", "s-unit", {});
  const auto* shown = HubLast("rads_imp");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parameters.at("item_category"), ObjectValue(std::string("chest")));
  EXPECT_EQ(shown->parameters.at("item_name"), ObjectValue(std::string("rv-unit")));
  EXPECT_NE(HubLast("bads_clk"), nullptr);
  EXPECT_TRUE(log.Contains("LogAdDisplay: Invalid adType splash"));
  std::vector<std::string> facebook;
  // The start may send Facebook events of its own, so the list is narrowed to the ad events. The
  // unknown "splash" type would show up here as a third entry.
  for (const auto& call : FacebookAppEvents::Instance().Calls()) {
    if (call.kind == "event" && (call.name == "AdImpression" || call.name == "AdClick")) {
      facebook.push_back(call.name + ":" + call.parameters.at("ad_type"));
    }
  }
  EXPECT_EQ(facebook, (std::vector<std::string>{"AdImpression:rewarded_video", "AdClick:banner"}));
}

TEST_F(MavoAnalyticsReportsTest, APaidImpressionSendsItsEventsAndReachesEveryTransmitter) {
  // Registered ahead of the fixture's sink, so its failure comes first and would keep the sink
  // from its revenue if the hub stopped there.
  auto failing = std::make_shared<ReportSink>();
  failing->failRevenue = true;
  hub().RegisterTransmitter(failing);
  StartHub();
  hub().TrackAdRevenue(Impression(0.4, "REWARDED"));
  Frames(2);
  const auto* impression = HubLast("ad_impression");
  ASSERT_NE(impression, nullptr);
  // Facebook is left out of the general impression event, which also carries no placement; the
  // event by ad type below has it as item_category.
  EXPECT_FALSE(impression->capabilities.HasCapability(AnalyticsCapabilities::Facebook));
  EXPECT_EQ(impression->parameters.count("item_category"), 0u);
  const auto* paid = HubLast("rads_paid");
  ASSERT_NE(paid, nullptr);
  EXPECT_EQ(paid->parameters.at("item_category"), ObjectValue(std::string("level_end")));
  EXPECT_DOUBLE_EQ(std::get<double>(paid->parameters.at("value")), 0.4);
  EXPECT_TRUE(log.Contains("Failed to transmit ad revenue revenue refused"));
  EXPECT_EQ(sink->revenues, std::vector<double>{0.4}) << "a failing transmitter does not stop the next";

  // The banner adds no event by that name, so the search still ends at the record of the rewarded
  // ad.
  hub().TrackAdRevenue(Impression(0.1, "BANNER"));
  EXPECT_EQ(HubLast("rads_paid"), paid) << "a banner impression has no paid event";
}

TEST_F(MavoAnalyticsReportsTest, AnAssignmentWaitingForActivationIsInjectedAfterItsEventOnce) {
  auto ab = std::make_shared<ReportSink>();
  hub().RegisterTransmitter(ab);
  StartHub();
  using Map = std::map<std::string, std::string>;
  // exp_a applies at once, while exp_b waits for the event "level_end". The first map sent
  // therefore holds exp_a alone.
  hub().SetAbAssignments({{"exp_a", "B", false, {}}, {"exp_b", "C", true, {"level_end"}}});
  Frames(2);
  ASSERT_FALSE(ab->abMaps.empty());
  EXPECT_EQ(ab->abMaps.back(), (Map{{"exp_a", "B"}}));

  // An event no assignment waits for changes nothing and is just logged.
  hub().TrackAbActivationEvent("level_start");
  EXPECT_TRUE(log.Contains("[AB_ACTIVATION] ignore event because no related AB assignments. event=level_start"));
  hub().TrackAbActivationEvent("level_end");
  Frames(2);
  // Activation sends the full map again, not just the new entry, so a transmitter can replace what
  // it had.
  EXPECT_EQ(ab->abMaps.back(), (Map{{"exp_a", "B"}, {"exp_b", "C"}}));
  EXPECT_TRUE(log.Contains("[AB_ACTIVATION] activated AB property. event=level_end, abProperty=exp_b"));
  EXPECT_EQ(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AbActivation("exp_b"))), "1");
  // The activation is already kept, so the same event a second time must not send another map.
  const std::size_t maps = ab->abMaps.size();
  hub().TrackAbActivationEvent("level_end");
  EXPECT_TRUE(log.Contains("[AB_ACTIVATION] activation event has no new states. event=level_end"));
  EXPECT_EQ(ab->abMaps.size(), maps);

  // An assignment withdrawn leaves the kept state.
  hub().SetAbAssignments({{"exp_a", "B", false, {}}});
  Frames(2);
  // Withdrawing the assignment also removes its stored activation; were it given again, it would
  // wait for its event once more.
  EXPECT_FALSE(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AbActivation("exp_b"))));
  EXPECT_EQ(ab->abMaps.back(), (Map{{"exp_a", "B"}}));
}

TEST_F(MavoAnalyticsReportsTest, AReturningPlayersActivatedPropertyIsInjectedByTheFirstRefresh) {
  // The value joins the variant and its activation event with a bar. The key loses its "mavo_"
  // prefix, so the hub knows the property as "ab_exp_b".
  const platform::firebase::RemoteConfig::Entries assigned{{"ab_doc", R"({"mavo_ab_exp_b":"C|level_end"})"}};
  standIns.remote.SetActiveEntries(assigned);
  StartHub();
  hub().TrackAbActivationEvent("level_end");
  ASSERT_EQ(Await(AppProperty::Instance().GetStringOrNull(storage::PropertyKeys::AbActivation("ab_exp_b"))), "1");
  // Lets outstanding work finish before the singletons go, so the stored activation is there for
  // the second launch.
  engine.Settle();

  // The next launch on the same device.
  engine::ResetRegistry::ResetAll();
  standIns.remote.SetActiveEntries(assigned);
  log.Clear();
  // A new sink and a cleared log hold the second launch alone, so their first entries are those of
  // its first refresh.
  sink = std::make_shared<ReportSink>();
  StartHub();
  Frames(2);
  std::string first;
  for (const auto& line : log.Lines()) {
    if (line.text.find("[AB_ACTIVATION] refresh AB properties.") != std::string::npos) {
      first = line.text;
      break;
    }
  }
  EXPECT_NE(first.find("assignments=1, activated=1, gate=true, injected=1"), std::string::npos) << first;
  ASSERT_FALSE(sink->abMaps.empty());
  // The first map already has the property, without the event being sent in this launch; a later
  // correction would not satisfy this check.
  EXPECT_EQ(sink->abMaps.front(), (std::map<std::string, std::string>{{"ab_exp_b", "C"}}));
}

TEST_F(MavoAnalyticsReportsTest, TheAppsOwnAbTransmitterIsLeftOutWhenTheServiceRegisteredOne) {
  struct Delegate : IAnalyticsDelegate {
    std::vector<std::shared_ptr<AnalyticsTransmitter>> transmitters;
    std::vector<std::shared_ptr<AnalyticsTransmitter>> CustomTransmitters() const override { return transmitters; }
  };
  auto delegate = std::make_shared<Delegate>();
  auto own = std::make_shared<MavoAbTransmitter>();
  // A type of its own, since looking up ReportSink would also fit the fixture's sink.
  struct OtherSink : ReportSink {};
  auto other = std::make_shared<OtherSink>();
  delegate->transmitters = {own, other};
  // The protocol holds a raw pointer while the test owns the delegate, so the pointer is cleared
  // below before the delegate goes.
  protocol->analytics = delegate.get();
  StartHub();
  EXPECT_TRUE(log.Contains("Skip MavoAbTransmitter registration from customTransmitters because it is already auto-registered."));
  ASSERT_NE(hub().GetTransmitter<MavoAbTransmitter>(), nullptr);
  // The service registers its transmitter first, so the hub keeps that one and the app's own is
  // skipped.
  EXPECT_NE(hub().GetTransmitter<MavoAbTransmitter>(), own);
  EXPECT_EQ(hub().GetTransmitter<OtherSink>(), other) << "the app's other transmitters are registered";
  protocol->analytics = nullptr;
  engine.Settle();
}

TEST_F(MavoAnalyticsReportsTest, TheStartRefreshesTheTrackingStatusAsAUserProperty) {
  StartHub();
  Frames(2);
  // Looks for the key alone, because the status value depends on the platform.
  EXPECT_NE(std::find_if(sink->properties.begin(), sink->properties.end(),
                         [](const auto& p) { return p.first == "att_status"; }),
            sink->properties.end());
  EXPECT_FALSE(log.Contains("FetchAndRefreshAttStatus error"));
}

TEST_F(MavoAnalyticsReportsTest, WithoutAnAbTransmitterActivationEventsAreIgnored) {
  // No start: the remote-configuration service registers the framework's A/B transmitter there.
  hub().SetAbAssignments({{"exp_b", "C", true, {"level_end"}}});
  // The event does match the assignment, so it is the closed gate, not a missing relation, that
  // stops the activation.
  hub().TrackAbActivationEvent("level_end");
  EXPECT_TRUE(log.Contains("[AB_ACTIVATION] ignore event because activation gate is disabled. event=level_end"));
  EXPECT_TRUE(hub().ActivatedAbProperties().empty());
}

}  // namespace
}  // namespace mavo::sdk::framework
