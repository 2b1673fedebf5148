// [AxonEventTrackingTransmitter] which events reach the ad network's event tracking, how they are
// converted, how they wait for the ads service's start and how failures stay inside the sink.
#include "framework/ads/tracking/AxonEventTrackingTransmitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/AxonEventTrackingConfigBuilder.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/settings/DebugBuild.h"
#include "framework/tests/ads/max/ScriptedHeaderBidder.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"
#include "framework/tests/core/StartupTest.h"
#include "framework/tests/core/ads/ScriptedAdsSdk.h"
#include "platform/offlinelog/OfflineLogLibrary.h"
#include "platform/offlinelog/RollingLogFile.h"

namespace mavo::sdk::framework::ads {
namespace {

using testing::ScriptedMediationSdk;
using Tracked = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

// A result of kEmpty only says that nothing went out during that call: the event was gated out,
// refused, failed or is still queued. kMavo says it was handed on.
constexpr AnalyticsCapabilities kMavo = AnalyticsCapabilities::MavoCapabilities();
constexpr AnalyticsCapabilities kEmpty = AnalyticsCapabilities::EmptyCapabilities();

// The strategy comes from the builder's own configuration, so the tests run against its event
// list: "level_end" goes out as "level_complete", "iap_imp" as "game_shop_enter",
// "tutorial_complete" keeps its name.
std::shared_ptr<const EventTransmitStrategy> ReadyMadeStrategy() {
  return AxonEventTrackingConfigBuilder::Create().Strategies.at(AdsEventTrackingType::Axon);
}

// The transmitter over a registered ads service whose "TrackEvent" goes to the MAX engine on a
// scripted SDK, which records what the ad network would see.
class AxonTrackingTest : public FrameworkTest {
 protected:
  // The hook is assigned in the constructor body, when max is already built. It lives in the
  // service rather than in a transmitter, so a test that swaps it changes what later sends do.
  explicit AxonTrackingTest(bool initialized = true) : service(initialized) {
    service.invoke = [this](std::string method, std::any argument) {
      return max.Invoke(std::move(method), std::move(argument));
    };
  }
  // The returned pointer is what keeps the transmitter alive, because the ads service does not own
  // it. Hold it for as long as it has to queue or send.
  std::shared_ptr<AxonEventTrackingTransmitter> Make(std::shared_ptr<const EventTransmitStrategy> strategy = ReadyMadeStrategy()) {
    return AxonEventTrackingTransmitter::Prepare(std::move(strategy));
  }

  testing::TestAdsService service;
  // network and bidder have to stand before max: members are built in declaration order, and max
  // is built from both.
  ScriptedMediationSdk network;
  testing::ScriptedHeaderBidder bidder;
  MaxMavoAds max{network, bidder};
  engine::LogCapture log;
};

// An event passes two gates, the maker's channel among its flags and its name in the strategy.
// Each refused row fails just one of them, so it shows which gate stopped it.
TEST_F(AxonTrackingTest, OnlyListedEventsOfTheMakersChannelAreSentConverted) {
  struct Case {
    const char* what;
    AnalyticsCapabilities flags;
    std::string name;
    std::optional<ObjectMap> parameters;
    // The answer names the channel this transmitter served, not the flags it was given: the row
    // that passes All still expects only the maker's.
    AnalyticsCapabilities served;
    Tracked tracked;
  };
  // The value 3 sets two channel bits, neither of them the maker's, so that row differs from the
  // one with no channel at all. "iap_imp" is a listed name, so only its empty flags can hold it
  // back.
  const Case cases[] = {
      {"listed, maker's channel", kMavo, "level_end", ObjectMap{{"level", 3}}, kMavo, {{"level_complete", {{"value", "3"}}}}},
      {"every channel", AnalyticsCapabilities(AnalyticsCapabilities::All), "tutorial_complete", std::nullopt, kMavo,
       {{"tutorial_complete", {}}}},
      {"listed but not on the maker's channel", AnalyticsCapabilities(3), "level_end", ObjectMap{{"level", 3}}, kEmpty, {}},
      {"no channel", kEmpty, "iap_imp", ObjectMap{}, kEmpty, {}},
      {"not listed", kMavo, "level_fail", ObjectMap{{"level", 3}}, kEmpty, {}},
  };
  auto transmitter = Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One transmitter serves all rows, so the record is emptied to keep an earlier row's event out
    // of this row's comparison.
    network.tracked.clear();
    EXPECT_EQ(transmitter->Transmit(c.name, c.parameters, c.flags, std::nullopt), c.served);
    EXPECT_EQ(network.tracked, c.tracked);
  }
  EXPECT_TRUE(log.Contains("Tracking event: level_complete"));
  // The last row sent nothing, so the record is still empty here and the size below speaks for the
  // property call alone.
  transmitter->TransmitProperty("user_id", "u1");
  EXPECT_EQ(network.tracked.size(), 0u) << "user properties never reach the ad network";
}

// Each definition exercises one path: no conversion, a parameter convertor without a result, a
// name that is only spaces, and a name with spaces around it. EventRule::Create takes the name
// convertor first and the parameter convertor second; nullptr leaves that side as it came.
TEST_F(AxonTrackingTest, NullsAreDroppedANullMapIsEmptyAndABlankNameIsRefused) {
  auto strategy = std::make_shared<const EventTransmitStrategy>(EventTransmitStrategy::Create(
      std::vector<EventDefinition>{
          EventDefinition::Define("plain", EventRule::Default()),
          EventDefinition::Define("keep", EventRule::Create(nullptr, [](const auto&) { return std::optional<ObjectMap>(); })),
          EventDefinition::Define("blank", EventRule::Create([](const std::string&) { return std::string("  "); }, nullptr)),
          EventDefinition::Define("padded", EventRule::Create([](const std::string&) { return std::string(" level_x "); },
                                                              [](const auto&) {
                                                                // The null "n" comes from the convertor, not from
                                                                // the caller. Only "v" arrives, so nulls are dropped
                                                                // after conversion.
                                                                return std::optional<ObjectMap>(ObjectMap{{"n", {}}, {"v", 1.5}});
                                                              })),
      },
      std::nullopt));
  auto transmitter = Make(strategy);
  EXPECT_EQ(transmitter->Transmit("plain", ObjectMap{{"a", 1}, {"b", {}}, {"c", std::string("x")}}, kMavo, std::nullopt), kMavo);
  EXPECT_EQ(transmitter->Transmit("plain", std::nullopt, kMavo, std::nullopt), kMavo);
  EXPECT_EQ(transmitter->Transmit("keep", ObjectMap{{"a", true}}, kMavo, std::nullopt), kMavo)
      << "a convertor answering none keeps the incoming map";
  EXPECT_EQ(transmitter->Transmit("padded", std::nullopt, kMavo, std::nullopt), kMavo);
  // Values reach the network as text: 1 becomes "1", true becomes "True" with a capital, 1.5
  // becomes "1.5". The null "b" is gone, and " level_x " has lost its spaces.
  EXPECT_EQ(network.tracked, (Tracked{{"plain", {{"a", "1"}, {"c", "x"}}},
                                      {"plain", {}},
                                      {"keep", {{"a", "True"}}},
                                      {"level_x", {{"v", "1.5"}}}}));

  network.tracked.clear();
  EXPECT_EQ(transmitter->Transmit("blank", ObjectMap{}, kMavo, std::nullopt), kEmpty);
  EXPECT_TRUE(network.tracked.empty());
  // The capture spans the whole test, so a count of one also shows that none of the four earlier
  // events was refused this way.
  EXPECT_EQ(log.Count("TryTrackEvent ignored: eventName is empty."), 1);
}

// Failures are provoked at three depths: in the strategy's convertor, in the engine call and in a
// missing ads service. Each ends as a warning and kEmpty. Only a null strategy throws, and it does
// so at Prepare, to whoever sets the transmitter up.
TEST_F(AxonTrackingTest, FailuresAreWarningsAndNeverLeaveTheSink) {
  EXPECT_THROW(AxonEventTrackingTransmitter::Prepare(nullptr), std::invalid_argument);

  // The lambda spells out its return type because its body only throws; deduction would give void.
  auto throwing = std::make_shared<const EventTransmitStrategy>(EventTransmitStrategy::Create(
      std::vector<EventDefinition>{EventDefinition::Define(
          "bad", EventRule::Create(nullptr, [](const auto&) -> std::optional<ObjectMap> { throw std::runtime_error("boom"); }))},
      std::nullopt));
  EXPECT_EQ(Make(throwing)->Transmit("bad", ObjectMap{}, kMavo, std::nullopt), kEmpty);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to transmit event to Axon: boom"));

  // The engine refuses at once: not sent.
  service.invoke = [](std::string, std::any) -> engine::Task<std::any> { throw std::runtime_error("refused"); };
  // The new hook is no coroutine, so it throws from the call itself, before there is a task to
  // wait for. The warning comes from TryTrackEvent, unlike the convertor's, which Transmit
  // reports.
  EXPECT_EQ(Make()->Transmit("tutorial_complete", ObjectMap{}, kMavo, std::nullopt), kEmpty);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TryTrackEvent failed: refused"));

  // No ads service: the transmitter cannot listen and keeps what it accepts.
  service.Withdraw();
  auto orphan = Make();
  // The warning is there before any event is passed in, so the subscription is attempted while the
  // transmitter is prepared.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Failed to subscribe AdsManager initialized state: AdsManagerDelegate not initialized"));
  // The event passes both gates and is queued rather than dropped, yet the answer is kEmpty
  // because nothing was sent.
  EXPECT_EQ(orphan->Transmit("level_start", ObjectMap{{"level", 1}}, kMavo, std::nullopt), kEmpty);
  EXPECT_EQ(orphan->PendingCount(), 1u);
  // The static call has no queue behind it: without a service it answers false at once.
  EXPECT_FALSE(AxonEventTrackingTransmitter::TryTrackEvent("level_start", {}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TryTrackEvent failed: AdsManagerDelegate not initialized"));
  service.Rejoin();
}

// The same wiring with the ads service not yet initialized, so accepted events queue until a test
// calls SetInitialized(true).
class AxonTrackingBeforeStartTest : public AxonTrackingTest {
 protected:
  AxonTrackingBeforeStartTest() : AxonTrackingTest(false) {}
};

TEST_F(AxonTrackingBeforeStartTest, EventsWaitForTheAdsServiceAndGoOutOnceInArrivalOrder) {
  auto transmitter = Make();
  EXPECT_EQ(transmitter->Transmit("level_end", ObjectMap{{"level", 3}}, kMavo, std::nullopt), kEmpty);
  // Flags of 1 lack the maker's channel. The gate is applied before queueing, so this event is
  // gone for good and two of the three remain.
  EXPECT_EQ(transmitter->Transmit("level_start", ObjectMap{{"level", 4}}, AnalyticsCapabilities(1), std::nullopt), kEmpty);
  EXPECT_EQ(transmitter->Transmit("iap_imp", ObjectMap{{"item", std::string("coins")}}, kMavo, std::nullopt), kEmpty);
  EXPECT_EQ(transmitter->PendingCount(), 2u) << "only what passes the gate waits";
  EXPECT_TRUE(network.tracked.empty());

  // The queue is sent inside this call; no frame runs before the checks below.
  service.SetInitialized(true);
  const Tracked sent{{"level_complete", {{"value", "3"}}}, {"game_shop_enter", {{"item", "coins"}}}};
  EXPECT_EQ(network.tracked, sent);
  EXPECT_EQ(transmitter->PendingCount(), 0u);

  // Going off and on again gives the transmitter a second start to react to. An unchanged record
  // shows that the first start emptied the queue for good.
  service.SetInitialized(false);
  service.SetInitialized(true);
  EXPECT_EQ(network.tracked, sent) << "a second start sends nothing again";
  EXPECT_EQ(transmitter->Transmit("tutorial_complete", std::nullopt, kMavo, std::nullopt), kMavo) << "live: sent at once";
  // Two events from the queue and one sent live.
  EXPECT_EQ(network.tracked.size(), 3u);
}

// The queued event belongs to the transmitter and goes with it. The later start must neither reach
// the destroyed object nor send what it held.
TEST_F(AxonTrackingBeforeStartTest, ATransmitterGoneBeforeTheStartLeavesNothingBehind) {
  std::weak_ptr<AxonEventTrackingTransmitter> weak;
  {
    auto transmitter = Make();
    transmitter->Transmit("level_end", ObjectMap{{"level", 3}}, kMavo, std::nullopt);
    weak = transmitter;
  }
  EXPECT_TRUE(weak.expired()) << "the ads service's stream holds it only weakly";
  service.SetInitialized(true);
  EXPECT_TRUE(network.tracked.empty());
}

// The framework's own road: the app's ads description hands out the ready-made configuration, the
// ads manager builds the MAX engine's transmitter and registers it with the hub, and a game event
// logged while the SDK has not answered its start reaches the SDK once it has.
class AxonTrackingStartupTest : public testing::StartupTest {
 protected:
  // Joins the text of all the journal's files. A missing journal gives an empty text, so the
  // counts taken from it fail as 0 instead of the test crashing.
  std::string Journal() const {
    auto journal = platform::offlinelog::OfflineLogLibrary::FindLog(offlinelog::OfflineLog::GetLogRootDir(), "analytics");
    if (!journal) return {};
    std::string text;
    for (const auto& file : journal->Files()) {
      std::ifstream in(file);
      text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }
  // The search resumes one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  ScriptedMediationSdk sdk;
};

TEST_F(AxonTrackingStartupTest, AGameEventLoggedBeforeTheAdsStartReachesTheSdkOnceAndIsJournalledAsLate) {
  DebugBuild::Set(true);  // the hub keeps its event journal
  // The ads description is set up before Start because the start reads it: BuildAdsSdk picks the
  // SDK through this pointer, and the tracking configuration is returned by value.
  protocol->adsSpec.sdk = &sdk;
  protocol->adsSpec.tracking = AxonEventTrackingConfigBuilder::Create();
  sdk.initAnswer = std::nullopt;  // the SDK answers its start when the test says
  Start();
  MavoAnalytics& hub = MavoAnalytics::Instance();
  // Both conditions are needed: the ads manager has to exist and the hub has to be initialized
  // before events are logged. The ads themselves are still waiting for the SDK's answer.
  ASSERT_TRUE(FramesUntil([&] {
    return AdsManager::Instance() && hub.LifecycleState() == TransmitterLifecycleState::Initialized;
  }));
  EXPECT_FALSE(log.Contains("RegisterTransmitter ignored")) << "registered while the hub still took transmitters";

  hub.LogEvent("level_end", {{"level", 3}});
  // This name is not in the strategy; it shows that the hub's transmitter applies the same gate as
  // in the tests above.
  hub.LogEvent("level_fail", {{"level", 3}});
  // The frames give an early send time to happen; checked at once, an empty record would prove
  // little.
  Frames(10);
  EXPECT_TRUE(sdk.tracked.empty());

  sdk.AnswerStart(true);
  ASSERT_TRUE(FramesUntil([] { return LegacySDKProxy::IsAdsReady(); }));
  EXPECT_EQ(sdk.tracked, (Tracked{{"level_complete", {{"value", "3"}}}}));
  const std::string journal = Journal();
  // The first count allows one entry for the event in any form, the second requires that entry to
  // be the late one. The journal has the converted name with 3 still a number, while the SDK was
  // given the text "3".
  EXPECT_EQ(Count(journal, "level_complete"), 1) << journal;
  EXPECT_EQ(Count(journal, "<--R---> level_complete {\"value\":3}"), 1) << journal;
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
