// [ExperimentAssignment] the game's re-assignment transmitter on the remote-configuration
// stand-in: buckets, the kick interval, cooldown, server throttle, settings changes and the
// disabled switch, with wall time moved on the engine's clock and the frame clock stepped.
#include "game/integration/ExperimentAssignmentTransmitter.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "game/tests/FoundationFixture.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace game {
namespace {

namespace fw = mavo::sdk::framework;

class ExperimentAssignmentTest : public testing::FoundationTest {
 protected:
  platform::firebase::RemoteConfig& remote = platform::firebase::RemoteConfig::Instance();
  fw::MavoAnalytics& hub = fw::MavoAnalytics::Instance();
  engine::LogCapture log;
  std::shared_ptr<ExperimentAssignmentTransmitter> transmitter = std::make_shared<ExperimentAssignmentTransmitter>();

  // Active settings, as if fetched earlier, and each fetch from now on answering `fetched`.
  void Start(const std::string& settings, const std::string& fetched = "{}") {
    remote.SetActiveEntries({{"exp_assign_config", settings}});
    Fetches(fetched);
    fw::RemoteConfigManager::Instance().PublishSnapshot();
    auto prepare = transmitter->Prepare();
    Pass(0.2);
    ASSERT_TRUE(prepare.IsCompleted());
  }
  void Fetches(const std::string& settings) {
    remote.SetScriptedDocument(R"({"entries": {"exp_assign_config": )" + engine::Json(settings).dump() + "}}");
  }
  // Wall time and frames move together.
  void Pass(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      engine.GetClock().Advance(std::chrono::milliseconds(100));
      engine.Step(0.1f);
    }
  }
  // A report, then the wake-up window and the fetch have their time.
  void Level(int level, double after = 6) {
    Pass(after);
    transmitter->TransmitProperty("b_level", std::to_string(level));
    Pass(1);
  }
  int FetchStarts() const { return log.Count("[ExperimentAssignment] force fetch start."); }
  std::vector<std::string> Held() const {
    std::vector<std::string> out;
    for (const auto& e : hub.Events())
      if (e.name == "rc_fetch_throttle") out.push_back(std::get<std::string>(e.parameters.at("item_category")));
    return out;
  }
  int Changes() const {
    int n = 0;
    for (const auto& e : hub.Events()) n += e.name == "rc_exp_changed";
    return n;
  }
};

TEST_F(ExperimentAssignmentTest, ZeroStepAndCooldownFallBackToFiveAndFifteen) {
  Start(R"({"Step":0,"CooldownInSecond":0})");
  EXPECT_EQ(transmitter->CooldownInSecond(), 15);
  Level(7);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ExperimentAssignment] invalid step=0, fallback to 5"));
  EXPECT_EQ(transmitter->CurrentLevelBucket(), 1);
}

TEST_F(ExperimentAssignmentTest, OneFetchPerNewBucketAfterTheCooldown) {
  Start("{}");
  for (int level : {1, 2, 3, 4}) Level(level);
  EXPECT_EQ(FetchStarts(), 1);
  EXPECT_EQ(transmitter->LastSuccessLevelBucket(), 0);
  EXPECT_TRUE(log.Contains("dispatch skip: no new level signal or same bucket. currentLevelBucket=0, lastSuccessLevelBucket=0"));
  Level(5, 8);  // bucket 1, 15 s after the first fetch started
  EXPECT_EQ(FetchStarts(), 2);
  Level(10, 6);  // bucket 2 only 7 s later: held back
  EXPECT_EQ(FetchStarts(), 2);
  EXPECT_EQ(Held(), std::vector<std::string>{"cooldown"});
  Level(11, 8);  // 16 s after the last start
  EXPECT_EQ(FetchStarts(), 3);
  EXPECT_EQ(transmitter->LastSuccessLevelBucket(), 2);
}

TEST_F(ExperimentAssignmentTest, ReportsWithinFiveSecondsDoNotWakeTheDispatch) {
  Start("{}");
  Level(3);
  Level(6, 3);
  EXPECT_TRUE(log.Contains("[ExperimentAssignment] kick skipped: too frequent. elapsed="));
  EXPECT_EQ(FetchStarts(), 1);
}

TEST_F(ExperimentAssignmentTest, AServerThrottleHoldsEveryDispatchBeforeItsEnd) {
  Start("{}");
  remote.ThrottleUntil(engine.GetClock().UtcNowMs() + 120000);
  Level(3);
  EXPECT_EQ(Held(), std::vector<std::string>{"fetch"});
  Level(5, 20);
  Level(10, 20);
  EXPECT_EQ(Held(), (std::vector<std::string>{"fetch", "prefetch", "prefetch"}));
  EXPECT_EQ(FetchStarts(), 1);
  Pass(90);
  Level(15);
  EXPECT_EQ(FetchStarts(), 2);
}

TEST_F(ExperimentAssignmentTest, ANewExperimentWithTheSameStepIsReportedOnce) {
  Start("{}", R"({"Exp":"b"})");
  Level(3);
  Level(5, 20);
  EXPECT_EQ(FetchStarts(), 2);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(transmitter->Settings().Exp, "b");
  EXPECT_EQ(transmitter->LevelStep(), 5);
}

TEST_F(ExperimentAssignmentTest, DisabledAtTheFirstReadNeverFetchesThatRun) {
  Start(R"({"Enabled":false})");
  EXPECT_TRUE(log.Contains("[ExperimentAssignment] transmitter disabled by config"));
  remote.SetActiveEntries({{"exp_assign_config", "{}"}});
  fw::RemoteConfigManager::Instance().PublishSnapshot();
  for (int level : {3, 8, 13}) Level(level, 20);
  EXPECT_EQ(FetchStarts(), 0);
}

TEST_F(ExperimentAssignmentTest, ADispatchDoesNotWaitForItsFetch) {
  Start("{}");
  remote.SetLatency(30);
  Level(3);
  Level(5, 20);  // the first fetch is still running, yet the dispatch is free again
  EXPECT_FALSE(log.Contains("[ExperimentAssignment] dispatching."));
  EXPECT_EQ(FetchStarts(), 2);
}

}  // namespace
}  // namespace game
