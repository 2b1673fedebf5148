// The level interstitial gate: its rules in order, the placement table, the cool-down and a
// continuation that runs exactly once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/play/LevelInterstitial.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::TestAdNetwork;

// Asks LevelInterstitial for ads against the test ad network and compares two things: how often
// the caller's continuation ran, and what the network showed. Each gate test sets remote values,
// brings the ads up and picks a player level before it calls Ask, because these decide whether the
// ad is held back. A held ad must continue within the call itself, while a shown one continues
// after CloseAdAndSettle. The placement table is checked on its own through the static lookup,
// without the fixture.
class LevelInterstitialTest : public testing::PlayTest {
 protected:
  // Asks the gate as a main-level win would; the number of continuations so far.
  void Ask(LevelType type = LevelType::Main) {
    LevelInterstitial::Instance().TryPlayInterstitial(type, LevelInterstitialType::success, [this] { ++continued; });
  }
  // Closes the ad and lets two frames pass before the caller looks at the counter, so a completion
  // that arrives a frame after the close is still counted.
  void CloseAdAndSettle() {
    TestAdNetwork::Instance().CloseAd();
    Step();
    Step();
  }
  // Adds up over a whole test, so the expected values are running totals unless the test sets it
  // back to 0.
  int continued = 0;
};

TEST_F(LevelInterstitialTest, EachRuleHoldsTheAdBackWithItsWarningAndContinuesAtOnce) {
  Remote({});
  // With this argument no interstitial is ready yet, which the first held case needs.
  AdsUp("rewarded");
  auto expectHeld = [&](const char* warning) {
    SCOPED_TRACE(warning);
    // Cleared for each case, or a warning logged by an earlier one would satisfy the search below.
    logs.clear();
    continued = 0;
    Ask();
    EXPECT_EQ(continued, 1);
    EXPECT_NE(logs.find(warning), std::string::npos);
    EXPECT_EQ(TestAdNetwork::Instance().ShowCount(AdFormat::Interstitial), 0);
  };
  // Level 20 is above the newcomer rule, so the ad that is not ready is what holds this one back.
  UserInfoManager::Instance().Data().SetPlayerLevel(20, false);
  expectHeld("广告没有准备好，不出现插屏");
  // From here an interstitial is ready, so the two cases that follow are held by the player's own
  // state.
  ASSERT_TRUE(TestAdNetwork::Instance().ApplySetting("ads-fill", "all"));
  TestAdNetwork::Instance().Load(AdFormat::Interstitial);
  ASSERT_TRUE(FramesUntil([] { return mavo::sdk::framework::LegacySDKProxy::IsInterstitialAdReady(); }));
  UserInfoManager::Instance().Data().SetPlayerNoAD(true, false);
  expectHeld("用户享有免广告");  // checked first: a no-ads player never reaches the ad layer
  UserInfoManager::Instance().Data().SetPlayerNoAD(false, false);
  // Level 10 is the last one held back as a newcomer's; the next test shows an ad at 11.
  UserInfoManager::Instance().Data().SetPlayerLevel(10, false);
  expectHeld("新手关卡,不显示广告");
}

TEST_F(LevelInterstitialTest, AboveTheLevelRuleTheWinPlacementShowsAndTheCoolDownHoldsTheNextOne) {
  Remote({});
  AdsUp();
  UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  Ask();
  EXPECT_EQ(continued, 0);  // waits for the ad to close
  ASSERT_TRUE(TestAdNetwork::Instance().IsShowing());
  EXPECT_EQ(TestAdNetwork::Instance().ShowingPlacement(), "main_win");
  CloseAdAndSettle();
  EXPECT_EQ(continued, 1);
  ASSERT_TRUE(FramesUntil([] { return mavo::sdk::framework::LegacySDKProxy::IsInterstitialAdReady(); }))
      << "the unit's keeper loads the next ad";

  // At least 100 seconds after the close the cool-down still holds. The 21 seconds added below
  // make at least 121, which is enough, so the held ask did not start the cool-down again.
  engine.GetClock().Advance(std::chrono::seconds(100));
  Ask();
  // A held ask continues without any ad to close, so the total goes from 1 to 2 at once.
  EXPECT_EQ(continued, 2);
  EXPECT_NE(logs.find("插屏视频冷却时间还未通过，不出现插屏"), std::string::npos);
  EXPECT_EQ(TestAdNetwork::Instance().ShowCount(AdFormat::Interstitial), 1);

  engine.GetClock().Advance(std::chrono::seconds(21));
  Ask(LevelType::Hard);  // a stage asks with its own type and gets the main placements
  ASSERT_TRUE(TestAdNetwork::Instance().IsShowing());
  EXPECT_EQ(TestAdNetwork::Instance().ShowingPlacement(), "main_win");
}

TEST_F(LevelInterstitialTest, ACompletionReportedTwiceRunsTheContinuationOnce) {
  Remote({});
  AdsUp();
  ASSERT_TRUE(TestAdNetwork::Instance().ApplySetting("ads-report-twice", "1"));
  UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  Ask();
  // The first report arrives while the ad is still up; the close then brings the second, which
  // must not run the continuation again.
  Step();
  EXPECT_EQ(continued, 1);  // the early failure report
  CloseAdAndSettle();
  EXPECT_EQ(continued, 1);
}

TEST_F(LevelInterstitialTest, ALevelTypeWithoutPlacementsShowsNoAdAndStillContinues) {
  Remote({});
  AdsUp();
  UserInfoManager::Instance().Data().SetPlayerLevel(11, false);
  // GetIadsCategory throws for this type, as the table test checks, so the gate must let no
  // exception out and still continue.
  Ask(LevelType::Review);
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(TestAdNetwork::Instance().ShowCount(AdFormat::Interstitial), 0);
}

TEST(LevelInterstitialTable, PlacementsByLevelTypeAndMoment) {
  using M = LevelInterstitialType;
  struct Row {
    LevelType type;
    const char* start;
    const char* success;
    const char* exit;
  };
  for (const Row& row : {Row{LevelType::Main, "main_start", "main_win", "main_quit"},
                         Row{LevelType::Hard, "main_start", "main_win", "main_quit"},
                         Row{LevelType::SuperHard, "main_start", "main_win", "main_quit"},
                         Row{LevelType::Special, "special_start", "special_win", "special_quit"},
                         Row{LevelType::Event, "event_start", "event_win", "event_quit"},
                         Row{LevelType::Collection, "atlas_start", "atlas_win", "atlas_quit"}}) {
    EXPECT_EQ(ToString(LevelInterstitial::GetIadsCategory(row.type, M::start)), row.start);
    EXPECT_EQ(ToString(LevelInterstitial::GetIadsCategory(row.type, M::success)), row.success);
    EXPECT_EQ(ToString(LevelInterstitial::GetIadsCategory(row.type, M::exit)), row.exit);
  }
  // ADD_FAILURE is reached only when nothing is thrown, and an exception of another type would
  // pass the catch and fail the test. The text names the argument that was refused.
  try {
    LevelInterstitial::GetIadsCategory(LevelType::Review, M::success);
    ADD_FAILURE() << "no placement for review levels";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "levelType");
  }
  try {
    // The level type is valid here, so the exception must name the second argument instead.
    LevelInterstitial::GetIadsCategory(LevelType::Main, static_cast<M>(3));
    ADD_FAILURE() << "no fourth moment";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "levelInterstitialType");
  }
}

}  // namespace
}  // namespace game
