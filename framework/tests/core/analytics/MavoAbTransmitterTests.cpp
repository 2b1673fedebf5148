// [MavoAbTransmitter] the framework's re-assignment transmitter: buckets, the kick interval,
// cooldown, server throttle, a dispatch that waits for its fetch, the activation switch, and its
// registration by the remote-configuration service.
#include "framework/core/analytics/MavoAbTransmitter.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

class MavoAbTransmitterTest : public FrameworkTest {
 protected:
  MavoAnalytics& hub = MavoAnalytics::Instance();
  engine::LogCapture log;
  std::shared_ptr<MavoAbTransmitter> transmitter = std::make_shared<MavoAbTransmitter>();

  MavoAbTransmitterTest() { engine.GetClock().SetFixedUnixMs(1700000000000); }
  // The settings must be active and published before Prepare, which reads them to decide whether
  // to subscribe.
  void Start(const std::string& settings, const std::string& fetched = "{}") {
    standIns.remote.SetActiveEntries({{"mavo_ab_config", settings}});
    // Entry values are strings, so the fetched document is dumped once more to become a quoted,
    // escaped JSON string.
    standIns.remote.SetScriptedDocument(R"({"entries": {"exp_rea_config": )" + engine::Json(fetched).dump() + "}}");
    RemoteConfigManager::Instance().PublishSnapshot();
    auto prepare = transmitter->Prepare();
    Pass(0.2);
    ASSERT_TRUE(prepare.IsCompleted());
  }
  // Clock and engine move together in steps of 100 ms, so timers and clock comparisons agree.
  // Adding 0.5 rounds the step count: 0.2 s gives 2 steps.
  void Pass(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      engine.GetClock().Advance(std::chrono::milliseconds(100));
      engine.Step(0.1f);
    }
  }
  // Waits before and after the report, so two calls in a row report after + 1 seconds apart, 7 by
  // default.
  void Level(int level, double after = 6) {
    Pass(after);
    transmitter->TransmitProperty("b_level", std::to_string(level));
    Pass(1);
  }
  int FetchStarts() const { return log.Count("[MavoAbTransmitter] force fetch start."); }
  std::vector<std::string> Held() const {
    std::vector<std::string> out;
    for (const auto& e : hub.Events())
      if (e.name == "rc_fetch_throttle") out.push_back(std::get<std::string>(e.parameters.at("item_category")));
    return out;
  }
};

// A bucket spans five levels: 1 to 4 lie in bucket 0, 5 in bucket 1, 10 and 11 in bucket 2.
// Reports 7 s apart pass the kick interval, so levels 2 to 4 are held back by their bucket alone.
TEST_F(MavoAbTransmitterTest, LevelsOfOneBucketFetchOnceAndTheNextBucketWaitsForTheCooldown) {
  Start("{}");
  for (int level : {1, 2, 3, 4}) Level(level);
  EXPECT_EQ(FetchStarts(), 1);
  Level(5);
  EXPECT_EQ(FetchStarts(), 2);
  Level(10, 9);  // 10 s after the last fetch started
  EXPECT_EQ(Held(), std::vector<std::string>{"cooldown"});
  // Now 17 s after the last fetch, the cooldown is over. Bucket 2 had not succeeded at level 10,
  // so level 11 may still fetch for it.
  Level(11, 6);
  EXPECT_EQ(FetchStarts(), 3);
  EXPECT_EQ(transmitter->LastSuccessLevelBucket(), 2);
  EXPECT_TRUE(log.Contains("[RC_FETCH_RESULT] Scene:"));
}

TEST_F(MavoAbTransmitterTest, ReportsThreeSecondsApartWakeTheDispatchOnce) {
  Start("{}");
  Level(3);
  // One second inside the previous call and two here make the 3.0 s of the log line.
  Level(8, 2);
  EXPECT_TRUE(log.Contains("[MavoAbTransmitter] kick skipped: too frequent. elapsed=3.0s"));
  EXPECT_EQ(FetchStarts(), 1);
}

TEST_F(MavoAbTransmitterTest, AThrottledFetchHoldsTheNextDispatchesAsPrefetch) {
  Start("{}");
  // The first fetch runs into the server's limit and is noted as "fetch". The second, 21 s later,
  // is past the cooldown but inside the 120 s, so it is stopped before it starts.
  standIns.remote.ThrottleUntil(engine.GetClock().UtcNowMs() + 120000);
  Level(3);
  Level(5, 20);
  EXPECT_EQ(Held(), (std::vector<std::string>{"fetch", "prefetch"}));
}

TEST_F(MavoAbTransmitterTest, ADispatchLastsUntilItsFetchHasCompleted) {
  // A cooldown of one second is long over at the second report, which leaves the unfinished fetch
  // as the reason for holding it.
  Start(R"({"CooldownInSecond":1})");
  standIns.remote.SetLatency(30);
  Level(3);
  Level(5, 6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MavoAbTransmitter] dispatching."));
  EXPECT_EQ(FetchStarts(), 1);
}

TEST_F(MavoAbTransmitterTest, WithoutActivationNothingIsSubscribed) {
  Start(R"({"EnabledActivation":false})");
  EXPECT_TRUE(log.Contains("[MavoAbTransmitter] transmitter disabled by config"));
  // Reports 21 s apart would clear both the kick interval and the cooldown, so the missing fetches
  // come from the switch.
  for (int level : {3, 8}) Level(level, 20);
  EXPECT_EQ(FetchStarts(), 0);
  EXPECT_FALSE(transmitter->Activated());
}

TEST_F(MavoAbTransmitterTest, EventsOfTheMakersChannelReachTheActivationTracking) {
  Start("{}");
  // The same event with Firebase capabilities alone must not count for activation; the standard
  // set does. The transmitter claims no capability as its own in return.
  transmitter->Transmit("level_start", ObjectMap{}, AnalyticsCapabilities::FirebaseCapabilities(), std::nullopt);
  EXPECT_FALSE(log.Contains("[MavoAbTransmitter] transmitter enabled"));
  EXPECT_EQ(transmitter->Transmit("level_start", ObjectMap{}, AnalyticsCapabilities::StandardCapabilities(), std::nullopt),
            AnalyticsCapabilities());
  EXPECT_TRUE(log.Contains("[MavoAbTransmitter] transmitter enabled"));
}

// The remote-configuration service registers the transmitter before it publishes the kept
// values, asking the hub whether one is there; a refused registration leaves the snapshot.
TEST_F(MavoAbTransmitterTest, TheServiceRegistersOneWithTheHubUnlessItHasOneAndAFailureKeepsTheSnapshot) {
  struct Case {
    const char* name;
    bool registeredBefore;
    bool registrationClosed;
    const char* line;
  };
  for (const Case& c : {Case{"none yet", false, false, "[RemoteConfig] MavoAbTransmitter auto registered."},
                        Case{"one there", true, false, "[RemoteConfig] MavoAbTransmitter already registered."},
                        Case{"registration closed", false, true, "[RemoteConfig] auto register MavoAbTransmitter failed: "}}) {
    SCOPED_TRACE(c.name);
    // Each case needs unregistered singletons and an empty log, or a line from the case before
    // could satisfy the check.
    engine::ResetRegistry::ResetAll();
    log.Clear();
    auto own = std::make_shared<MavoAbTransmitter>();
    if (c.registeredBefore) hub.RegisterTransmitter(own);
    if (c.registrationClosed) {
      // Preparing the hub's transmitters closes registration, which makes the service's own
      // attempt fail.
      auto closing = hub.DispatchPrepareTransmitter();
      Pass(0.2);
    }
    auto prepare = RemoteConfigManager::Instance().Prepare();
    Pass(0.2);
    ASSERT_TRUE(prepare.IsCompleted());
    EXPECT_TRUE(log.Contains(c.line));
    const auto registered = hub.GetTransmitter<MavoAbTransmitter>();
    if (c.registrationClosed) {
      EXPECT_EQ(registered, nullptr);
    } else {
      ASSERT_NE(registered, nullptr);
      // The hub holds the test's own transmitter exactly when it was registered beforehand;
      // otherwise the service made another.
      EXPECT_EQ(registered == own, c.registeredBefore);
    }
    ASSERT_NE(RemoteConfigManager::Instance().Current(), nullptr);
    EXPECT_TRUE(RemoteConfigManager::Instance().Current()->IsActive()) << "the kept values are published";
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
