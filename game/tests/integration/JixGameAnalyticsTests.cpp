// [JixGameAnalytics] the game's analytics delegate: the attribution events it lists and their
// rules, its two transmitters in order, and one instance from racing threads.
#include "game/integration/JixGameAnalytics.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/core/analytics/MavoAppsflyer.h"
#include "game/integration/ExperimentAssignmentTransmitter.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

namespace fw = mavo::sdk::framework;
using JixGameAnalyticsTest = testing::FoundationTest;

// The size fixes the total, and the table samples seven listed and four unlisted names, mostly at
// the edges of the level ranges: 10 is in and 11 out, 21 out and 22 in, 100 in and 101 out. Adding
// or dropping an event means changing the count too.
TEST_F(JixGameAnalyticsTest, TheAttributionConfigListsExactlyTheGamesEvents) {
  const fw::AppsFlyerConfig config = JixGameAnalytics::CreateAppsFlyerConfig();
  EXPECT_FALSE(config.DebugMode);
  const auto& events = config.Strategy.ExplicitEvents();
  EXPECT_EQ(events.size(), 23u);
  EXPECT_TRUE(config.Strategy.PriorityMatchers().empty());
  const std::pair<const char*, bool> cases[] = {
      {"iap_purchase", true},          {"iap_ret_true", true},          {"tch_ad_rev_roas_02", true},
      {"level_end_success_1", true},   {"level_end_success_10", true},  {"level_end_success_11", false},
      {"level_end_success_21", false}, {"level_end_success_22", true},  {"level_end_success_100", true},
      {"level_end_success_101", false}, {"level_start", false},
  };
  for (const auto& [name, listed] : cases) EXPECT_EQ(events.count(name), listed ? 1u : 0u) << name;

  // The convertor renames "value" to "af_revenue" and passes the amount and the currency on
  // unchanged, so 0.02 USD stays 0.02 USD.
  const auto revenue = events.at("tch_ad_rev_roas_02").Convertor(fw::ObjectMap{{"value", 0.02}, {"currency", std::string("USD")}});
  EXPECT_EQ(*revenue, (fw::ObjectMap{{"af_revenue", 0.02}, {"currency", std::string("USD")}}));
  // Level events carry no convertor, so code that uses the table must check for one before calling
  // it.
  EXPECT_FALSE(events.at("level_end_success_22").Convertor);
}

TEST_F(JixGameAnalyticsTest, ListedSuccessEventsReachTheAttributionSdkOnlyWithTheMakersChannel) {
  auto transmitter = fw::MavoAppsflyer::Prepare(JixGameAnalytics::CreateAppsFlyerConfig());
  const fw::AnalyticsCapabilities maker(fw::AnalyticsCapabilities::Mavo);
  const std::pair<const char*, bool> cases[] = {{"level_end_success_11", false}, {"level_end_success_21", false},
                                                {"level_end_success_22", true}, {"level_end_success_100", true}};
  for (const auto& [name, sent] : cases) {
    transmitter->Transmit(name, fw::ObjectMap{}, maker, std::nullopt);
    // An accepted event shows up as a pending action; one that is not listed leaves the count at
    // zero.
    EXPECT_EQ(transmitter->PendingActionCount() > 0, sent) << name;
    // The count is not reset between events. Without a new transmitter, the action queued for
    // level 22 would make level 100 pass even if it were dropped.
    transmitter = fw::MavoAppsflyer::Prepare(JixGameAnalytics::CreateAppsFlyerConfig());
  }
}

TEST_F(JixGameAnalyticsTest, RacingThreadsGetOneDelegateWithOnePairOfTransmitters) {
  // The vectors get their full size before the threads start and each thread writes only its own
  // slot, so no lock is needed. The slots are read after the joins.
  std::vector<const JixGameAnalytics*> seen(8);
  std::vector<std::vector<std::shared_ptr<fw::AnalyticsTransmitter>>> pairs(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      seen[i] = &JixGameAnalytics::Instance();
      pairs[i] = seen[i]->CustomTransmitters();
    });
  for (auto& t : threads) t.join();
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    // Comparing shared pointers compares identity, so every thread must have received the same two
    // transmitters, not two of the same kind.
    EXPECT_EQ(pairs[i], pairs[0]);
  }
  // The order matters as well as the number: the attribution transmitter comes first and the
  // experiment one second. The size is asserted because the next lines index into the pair.
  ASSERT_EQ(pairs[0].size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<fw::MavoAppsflyer>(pairs[0][0]));
  EXPECT_TRUE(std::dynamic_pointer_cast<ExperimentAssignmentTransmitter>(pairs[0][1]));
  EXPECT_TRUE(JixGameAnalytics::Instance().ExplicitRules().empty());
  EXPECT_TRUE(JixGameAnalytics::Instance().PriorityRules().empty());
}

}  // namespace
}  // namespace game
