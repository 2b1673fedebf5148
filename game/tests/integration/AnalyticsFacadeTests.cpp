// [Analytics] The game's analytics facade: what reaches the framework's hub (and what only the
// game log sees) before and after the switch-on, under a shield list, and the parameters of the
// level-end family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "game/integration/Analytics.h"
#include "game/integration/IntegrationHooks.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using mavo::sdk::framework::MavoAnalytics;
using mavo::sdk::framework::ObjectValue;

// Replaces the hooks through which the facade reads remote settings and player data with functions
// backed by the fixture's own members. The originals are saved first and put back in TearDown,
// because the lambdas capture this and would otherwise outlive the object they point to.
class AnalyticsFacadeTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // The values are assigned by position, so their order must match the members of _hooks. Player
    // is saved although SetUp does not replace it, because a test may.
    _hooks = {IntegrationHooks::ShieldAnalytics, IntegrationHooks::LevelEndSuccessCount,
              IntegrationHooks::SetLevelEndSuccessCount, IntegrationHooks::LevelEndSuccessNum,
              IntegrationHooks::Player};
    IntegrationHooks::ShieldAnalytics = [this] { return shield; };
    IntegrationHooks::LevelEndSuccessCount = [this] { return successCount; };
    IntegrationHooks::SetLevelEndSuccessCount = [this](int count) { successCount = count; };
    // The highest numbered success that may be sent: level_end_success_100 is the last one.
    IntegrationHooks::LevelEndSuccessNum = [] { return 100; };
    LegacySDKProxy::AnalyticsApplySdkReady();
  }
  void TearDown() override {
    IntegrationHooks::ShieldAnalytics = _hooks.shield;
    IntegrationHooks::LevelEndSuccessCount = _hooks.count;
    IntegrationHooks::SetLevelEndSuccessCount = _hooks.setCount;
    IntegrationHooks::LevelEndSuccessNum = _hooks.num;
    IntegrationHooks::Player = _hooks.player;
    // The base goes last, so the real hooks are back in place by the time it cleans up.
    FoundationTest::TearDown();
  }

  // The names the hub was asked to send, in order.
  static std::vector<std::string> HubNames() {
    std::vector<std::string> names;
    for (const auto& e : MavoAnalytics::Instance().Events()) names.push_back(e.name);
    return names;
  }
  // Searches from the newest event backwards and returns null if the name was not sent. The
  // pointer refers to an element of the hub's list, so read it before anything adds to or resets
  // that list.
  static const MavoAnalytics::LoggedEvent* HubLast(const std::string& name) {
    const auto& events = MavoAnalytics::Instance().Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
  // Sends a won main level whose name and number agree, so 3 gives Main-3. Tests choose the
  // seconds where the duration matters.
  static void WinMainLevel(int level, int seconds = 30) {
    Analytics::MainLevelEnd("main", "pic-1", "Main-" + std::to_string(level), level, ExitType::success, seconds, 1, 0,
                            0, 0);
  }

  // The hook reads this at call time, so a test can change the list between two events without a
  // new init.
  std::string shield;
  int successCount = 0;
  engine::LogCapture log;

 private:
  struct {
    std::function<std::string()> shield;
    std::function<int()> count;
    std::function<void(int)> setCount;
    std::function<int()> num;
    std::function<std::optional<IntegrationHooks::PlayerFacts>()> player;
  } _hooks;
};

// All three kinds of report are made too early: an event, a user property and a screen. Each is
// missing from the hub afterwards, which shows that the switch-on replays nothing.
TEST_F(AnalyticsFacadeTest, AnEventBeforeTheSwitchOnIsOnlyLoggedAndNeverSentLater) {
  Analytics::SettingImp();
  Analytics::SetUserProperty("coin", "5");
  Analytics::SetCurrentScreen("Home", "HomeView");
  EXPECT_TRUE(log.Contains("[AAA] eventName:setting_imp"));
  EXPECT_TRUE(log.Contains("[AAA] SetUserProperty:[key:coin,value:<color=#00ffff>5</color>]"));

  Analytics::InitAnalytics();
  Analytics::RateImp();
  // Comparing the whole list also proves that the init itself sends no event of its own.
  EXPECT_EQ(HubNames(), std::vector<std::string>{"rate_imp"}) << "the early event is not kept for later";
  EXPECT_FALSE(MavoAnalytics::Instance().GetUserProperty("coin").has_value());
  EXPECT_TRUE(MavoAnalytics::Instance().ScreenName().empty());
}

// The arguments 3, true and 40 become item_name 3, item_category "1" and reward_coin 40. The
// category travels as text and the other two as 32-bit integers, and the expected values spell out
// those types.
TEST_F(AnalyticsFacadeTest, EventsGoToTheHubTypedWithTheirLogLine) {
  Analytics::InitAnalytics();
  Analytics::ChestReward(3, true, 40);
  EXPECT_TRUE(log.Contains(
      "[AAA] eventName:chest_reward | data:<color=#00ffff>{\"item_category\":\"1\",\"item_name\":3,\"reward_coin\":40}"
      "</color>"));
  const auto* chest = HubLast("chest_reward");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->parameters.at("item_category"), ObjectValue(std::string("1")));
  EXPECT_EQ(chest->parameters.at("item_name"), ObjectValue(int32_t{3}));
  EXPECT_EQ(chest->parameters.at("reward_coin"), ObjectValue(int32_t{40}));

  Analytics::SetUserProperty("coin", "12");
  EXPECT_EQ(MavoAnalytics::Instance().GetUserProperty("coin"), "12");
  Analytics::SetCurrentScreen("Home", "HomeView");
  EXPECT_EQ(MavoAnalytics::Instance().ScreenName(), "Home");
}

// One list is checked against three kinds of report. The listed event is held back, the events of
// the won level pass, and so does the property. Screens have no event name of their own in the
// list and answer to screen_view.
TEST_F(AnalyticsFacadeTest, TheShieldListStopsOnlyTheNamesItLists) {
  Analytics::InitAnalytics();
  shield = R"(["level_hint"])";
  Analytics::LevelHint("main", "pic-1", "Main-3", 4, 50);
  WinMainLevel(3);
  Analytics::SetUserProperty("coin", "7");
  EXPECT_TRUE(log.Contains("[AAA] eventName:level_hint")) << "a shielded event still has its log line";
  // The counter starts at 0, so the first win is number 1. Level 3 sends no level_first_end,
  // unlike level 1.
  EXPECT_EQ(HubNames(), (std::vector<std::string>{"level_end", "level_end_success_1"}));
  EXPECT_EQ(MavoAnalytics::Instance().GetUserProperty("coin"), "7") << "properties are never shielded";

  Analytics::SetCurrentScreen("Home", "HomeView");
  EXPECT_EQ(MavoAnalytics::Instance().ScreenName(), "Home");
  shield = R"(["screen_view"])";
  Analytics::SetCurrentScreen("Shop", "ShopView");
  EXPECT_EQ(MavoAnalytics::Instance().ScreenName(), "Home") << "\"screen_view\" stops every screen report";
}

// The three texts are not JSON at all, an object instead of a list, and a list with a number in
// it. In the last one a single bad element voids the whole list, so level_hint is sent although it
// is named there.
TEST_F(AnalyticsFacadeTest, AMalformedShieldListIsLoggedOnceAndShieldsNothing) {
  Analytics::InitAnalytics();
  const std::vector<std::string> malformed = {"level_hint", R"({"level_hint":1})", R"(["level_hint", 3])"};
  for (const auto& text : malformed) {
    SCOPED_TRACE(text);
    log.Clear();
    // Events and log lines of the previous text would otherwise be counted again in this round.
    MavoAnalytics::Reset();
    shield = text;
    Analytics::LevelHint("main", "pic-1", "Main-3", 4, 50);
    Analytics::LevelHint("main", "pic-1", "Main-3", 3, 40);
    EXPECT_EQ(HubNames(), (std::vector<std::string>{"level_hint", "level_hint"}));
    // Two events are sent under the same text but one complaint is logged, so the result is
    // remembered for that text. A different text is judged anew and logs its own line.
    EXPECT_EQ(log.Count("shield_analytics is not a list"), 1);
  }
}

TEST_F(AnalyticsFacadeTest, AMainLevelOneWonSendsTheFirstEndTheEndAndTheFirstNumberedSuccess) {
  Analytics::InitAnalytics();
  WinMainLevel(1, 75);
  EXPECT_EQ(HubNames(), (std::vector<std::string>{"level_first_end", "level_end", "level_end_success_1"}));
  // Seconds are sent as milliseconds in 64 bits: 75 * 1000 = 75000.
  EXPECT_EQ(HubLast("level_end")->parameters.at("duration"), ObjectValue(int64_t{75000}));
  EXPECT_EQ(HubLast("level_end")->parameters.at("level_duration"), ObjectValue(int64_t{75000}));
  EXPECT_EQ(HubLast("level_first_end")->parameters.at("duration"), ObjectValue(int64_t{75000}));
  EXPECT_EQ(HubLast("level_end_success_1")->parameters.at("difficulty"), ObjectValue(int32_t{0}));
  EXPECT_EQ(successCount, 1);
}

TEST_F(AnalyticsFacadeTest, NumberedSuccessesStopAtTheRemoteLimit) {
  Analytics::InitAnalytics();
  // One below the limit. Level 5 raises the count to 100 and sends that number; level 6 finds the
  // limit reached, so it sends its plain end and leaves the count alone.
  successCount = 99;
  WinMainLevel(5);
  WinMainLevel(6);
  EXPECT_EQ(HubNames(), (std::vector<std::string>{"level_end", "level_end_success_100", "level_end"}))
      << "the 101st success sends no numbered event";
  EXPECT_EQ(successCount, 100);
  Analytics::MainLevelEnd("main", "pic-1", "Main-7", 7, ExitType::fail, 10, 0, 0, 0, 0);
  EXPECT_EQ(successCount, 100);
}

// Cards outside 1 to 3 still send the event, with an empty item_name. Both 4 and 0 are tried, one
// beyond each end of the range.
TEST_F(AnalyticsFacadeTest, EventRewardNamesTheFirstThreeCardsOnly) {
  Analytics::InitAnalytics();
  const std::vector<std::pair<int, std::string>> cases = {{1, "one"}, {3, "three"}, {4, ""}, {0, ""}};
  for (const auto& [card, name] : cases) {
    Analytics::EventReward("ev-1", card);
    EXPECT_EQ(HubLast("event_reward")->parameters.at("item_name"), ObjectValue(name)) << card;
  }
}

TEST_F(AnalyticsFacadeTest, ANewPlayersStartingCoinsAreReportedOnce) {
  Analytics::InitAnalytics();
  // The hook returns an optional, and a filled one stands for a player whose data is available.
  // TearDown restores the original hook.
  IntegrationHooks::Player = [] {
    IntegrationHooks::PlayerFacts facts;
    facts.level = 1;
    facts.gold = 10;
    return std::optional(facts);
  };
  Analytics::ReportUserProperty(true);
  // The second call has the same argument and the same player facts, so nothing but the facade's
  // own memory can hold back a second coin event.
  Analytics::ReportUserProperty(true);
  // Events are filtered by name because the report may send others that this test does not fix.
  std::vector<std::string> earned;
  for (const auto& name : HubNames()) {
    if (name == "earn_virtual_currency") earned.push_back(name);
  }
  ASSERT_EQ(earned.size(), 1u);
  const auto* earn = HubLast("earn_virtual_currency");
  EXPECT_EQ(earn->parameters.at("item_category"), ObjectValue(std::string("Idle")));
  EXPECT_EQ(earn->parameters.at("value"), ObjectValue(int32_t{10}));
  EXPECT_EQ(earn->parameters.at("level_name"), ObjectValue(std::string("no_start")));
  // The player's level 1 is reported as b_level 0.
  EXPECT_EQ(MavoAnalytics::Instance().GetUserProperty("b_level"), "0");
  EXPECT_EQ(MavoAnalytics::Instance().GetUserProperty("no_ads"), "false");
}

}  // namespace
}  // namespace game
