// [FacebookAppEvents] the app events stand-in: its start completes after the latency on the
// unscaled frame clock (a reset drops one still waiting), and every call is kept in order, as
// the framework made it, up to the bound.
#include "platform/facebook/FacebookAppEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/analytics/AnalyticsSinkFile.h"

namespace platform::facebook {
namespace {

class FacebookAppEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
  }
  void TearDown() override {
    // The order matters: engine work settles first, then sink lines are flushed while the
    // temporary folder is still the data path, and only then are the state and the path restored.
    engine.Settle();
    analytics::AnalyticsSinkFile::FlushAll();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previous);
  }
  void Seconds(float seconds) {
    // Steps of a tenth of a second. The small margin absorbs float rounding, so 0.4 gives the four
    // steps at 0, 0.1, 0.2 and 0.3 and not a fifth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
  }
  FacebookAppEvents& events = FacebookAppEvents::Instance();
  engine::Engine engine;
  engine::TempDir dir{"facebook-app-events-test"};
  std::filesystem::path previous;
};

TEST_F(FacebookAppEventsTest, TheStartCompletesAfterItsLatencyAndAResetDropsOneStillWaiting) {
  int started = 0;
  events.SetStartLatencyMs(500);
  events.Initialize([&] { ++started; });
  // With a latency of 500 ms, 0.4 s is still short of it and the 0.2 s that follow bring the total
  // to 0.6 s, so the check does not depend on the exact frame.
  Seconds(0.4f);
  EXPECT_FALSE(events.IsInitialized());
  Seconds(0.2f);
  EXPECT_TRUE(events.IsInitialized());
  EXPECT_EQ(started, 1);

  events.Reset();
  // The latency is set again after the reset, so the test does not rely on the setting surviving
  // it.
  events.SetStartLatencyMs(500);
  events.Initialize([&] { ++started; });
  events.Reset();
  // Twice the latency passes, enough for the dropped start to have completed had it still been
  // waiting.
  Seconds(1.0f);
  EXPECT_FALSE(events.IsInitialized());
  EXPECT_EQ(started, 1) << "the start before the reset never completes";
}

TEST_F(FacebookAppEventsTest, EachCallIsKeptAsMadeAndTheOldestGoPastTheBound) {
  events.ActivateApp();
  events.SetAdvertiserIdCollectionEnabled(false);
  events.SetAutoLogAppEventsEnabled(true);
  events.LogEvent("level_end", 2.5, {{"level", "3"}});
  events.LogPurchase(1.99, "USD", {{"sku", "coins"}});
  ASSERT_EQ(events.Calls().size(), 5u);
  const auto& calls = events.Calls();
  EXPECT_EQ(calls[0].kind, "activate");
  // A switch is recorded with its setting as text in the name field, so false is kept as a word
  // and not as a number.
  EXPECT_EQ(calls[1].kind + "=" + calls[1].name, "advertiser_id_collection=false");
  EXPECT_EQ(calls[2].kind + "=" + calls[2].name, "auto_log_app_events=true");
  EXPECT_EQ(calls[3].name, "level_end");
  EXPECT_EQ(calls[3].value, 2.5);
  EXPECT_EQ(calls[3].parameters.at("level"), "3");
  EXPECT_EQ(calls[4].kind, "purchase");
  EXPECT_EQ(calls[4].value, 1.99);
  // The currency has no field of its own; it is merged into the parameters beside those of the
  // caller.
  EXPECT_EQ(calls[4].parameters, (std::map<std::string, std::string>{{"currency", "USD"}, {"sku", "coins"}}));

  // Five calls are already held, so adding a full bound's worth pushes out exactly those five and
  // leaves e0 as the oldest.
  for (std::size_t i = 0; i < FacebookAppEvents::kMaxCallsInMemory; ++i) events.LogEvent("e" + std::to_string(i), {}, {});
  EXPECT_EQ(events.Calls().size(), FacebookAppEvents::kMaxCallsInMemory);
  EXPECT_EQ(events.Calls().front().name, "e0") << "the five first calls went";
  EXPECT_EQ(events.Calls().back().name, "e" + std::to_string(FacebookAppEvents::kMaxCallsInMemory - 1));
}

}  // namespace
}  // namespace platform::facebook
