// [AchievementTool] the game's achievement hooks over the game-service package: five tiers per
// family, increments versus unlocks, the daily perseverance count and the achievements screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/storage/Preferences.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "game/progression/AchievementTool.h"
#include "game/progression/views/TipView.h"
#include "platform/gamesservice/GamesService.h"
#include "game/tests/GameScreensFixture.h"

namespace game {
namespace {

namespace gs = mavo::sdk::framework::gameservices;

// Runs the achievement hooks against a locally built game-service package and reads the stored
// records back by id. The hooks are static and look for the installed package themselves, so a
// test decides by the moment of Install what they find. Counting is checked per tier, across a
// replaced package and across days, and the last test follows the achievements button through
// sign-in and offline. Time passes only through stepped frames and the date set by the test.
class AchievementToolTest : public testing::GameScreensTest {
 protected:
  // Each frame waits for the achievement database's answers.
  AchievementToolTest() { engine.SetLockstep(true); }

  // Builds a new package on each call and makes it the current one. The caller keeps the returned
  // pointer to read the records.
  std::shared_ptr<gs::GameServicePackage> Install() {
    auto pkg = gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build();
    gs::GameServicePackage::InstallPackage(pkg);
    return pkg;
  }
  std::optional<gs::GameServicePackage::LocalRecord> Record(gs::GameServicePackage& pkg, const char* id) {
    return AchievementRecord(pkg, id);
  }
  // Gives -1 when there is no record, so an achievement that was never touched can be told from
  // one with a count of 0.
  int Progress(gs::GameServicePackage& pkg, const char* id) {
    auto record = Record(pkg, id);
    return record ? record->progress : -1;
  }
  void Frames(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame; a product that falls just under a whole number
    // would otherwise lose a frame in the cast. 0.1 s gives 6 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Step(1.0f / 60);
  }
};

TEST_F(AchievementToolTest, AFamilyAdvancesItsFiveTiersUnlockingTheSingleStepOne) {
  auto pkg = Install();
  AchievementTool::IncObjectSeeker(1);
  for (const char* id : {"Object_Seeker_II", "Object_Seeker_III", "Object_Seeker_IV", "Object_Seeker_V"})
    EXPECT_EQ(Progress(*pkg, id), 1) << id;
  ASSERT_TRUE(Record(*pkg, "Object_Seeker_I"));
  EXPECT_TRUE(Record(*pkg, "Object_Seeker_I")->unlocked);
  EXPECT_EQ(Progress(*pkg, "Booster_Expert_II"), -1) << "other families untouched";

  // Four more wins reach tier II's target of 5; the count never passes a target.
  for (int i = 0; i < 6; ++i) AchievementTool::IncObjectSeeker(1);
  // One call before and six in the loop make 7: tier II stops at its target of 5 and unlocks,
  // while tier III holds the full 7 and stays locked.
  EXPECT_EQ(Progress(*pkg, "Object_Seeker_II"), 5);
  EXPECT_TRUE(Record(*pkg, "Object_Seeker_II")->unlocked);
  EXPECT_EQ(Progress(*pkg, "Object_Seeker_III"), 7);
  EXPECT_FALSE(Record(*pkg, "Object_Seeker_III")->unlocked);
}

TEST_F(AchievementToolTest, CountsSurviveARestartAndNothingIsCountedWithoutThePackage) {
  AchievementTool::IncDailyChallenger(1);  // no package tree yet: only a log line
  {
    auto pkg = Install();
    AchievementTool::IncDailyChallenger(1);
    AchievementTool::IncDailyChallenger(1);
    // Takes the package away, and the block's end drops the test's own pointer, so the counts read
    // below must come from storage.
    gs::GameServicePackage::InstallPackage(nullptr);
  }
  auto again = Install();
  // Two and not three: the call made before the first Install was not kept for later.
  EXPECT_EQ(Progress(*again, "Daily_Challenger_I"), 2);
  EXPECT_EQ(Progress(*again, "Daily_Challenger_V"), 2);
}

TEST_F(AchievementToolTest, TheDailyCountWaitsForThePackageTreeAndCountsOncePerDay) {
  AchievementTool::OnLogin();
  AchievementTool::OnLogin();  // a second start on the same day
  // The day is stored at the request, before any package exists, and this mark is what makes the
  // second start on the same day do nothing.
  EXPECT_EQ(engine::Preferences::Instance().GetString(AchievementTool::kOnLoginKey, ""), AchievementTool::TodayKey());

  Frames(3.0);
  auto pkg = Install();  // the tree appears 3 s after the request
  // The wait of 2 s starts when the tree appears and not at the login: at 1.9 s there is no record
  // yet, and 0.2 s later the count is 1.
  Frames(1.9);
  EXPECT_EQ(Progress(*pkg, "Perseverance_I"), -1) << "2 s after the tree, not sooner";
  Frames(0.2);
  EXPECT_EQ(Progress(*pkg, "Perseverance_I"), 1);
  // A second count still waiting from the other start would show up in these 10 s.
  Frames(10);
  EXPECT_EQ(Progress(*pkg, "Perseverance_V"), 1) << "counted once for two starts";

  SetNow(2024, 3, 6, 0, 0, 5);  // after local midnight
  AchievementTool::OnLogin();
  // The package is already there this time, so about 4 s are enough for the new day's count to
  // arrive.
  Frames(4.1);
  EXPECT_EQ(Progress(*pkg, "Perseverance_I"), 2);
}

TEST_F(AchievementToolTest, TheDayKeyIsLocalMidnightAsUtcTicksWithTheLocalMark) {
  // 2024-03-05 00:00 UTC: 638451936000000000 ticks; the top bit makes the signed value negative.
  EXPECT_EQ(AchievementTool::TodayKey(), std::to_string(static_cast<std::int64_t>(
                                             638451936000000000ULL | (std::uint64_t{1} << 63))));
  // The last second of the same day must give the same key, so the time of day plays no part in
  // it.
  SetNow(2024, 3, 5, 23, 59, 59);
  EXPECT_EQ(AchievementTool::TodayKey(), std::to_string(static_cast<std::int64_t>(
                                             638451936000000000ULL | (std::uint64_t{1} << 63))));
}

TEST_F(AchievementToolTest, TheAchievementsButtonIgnoresASecondTapAndOfflineShowsTheTip) {
  Install();
  auto& agent = gs::GooglePlayGamesAuthAgent::Instance();
  AchievementTool::OnClickAchievementsButton();
  AchievementTool::OnClickAchievementsButton();
  // The flag is set by the first tap and stays up while the sign-in is open, which is how the
  // second tap gets ignored.
  EXPECT_TRUE(AchievementTool::IsAchievementBtnClickProcessing());
  Frames(0.1);
  EXPECT_EQ(agent.ManualAuthenticateCount(), 1) << "one sign-in for two quick taps";
  platform::gamesservice::GamesService& games = platform::gamesservice::GamesService::Instance();
  ASSERT_TRUE(games.SignInSheetShowing()) << "the games service asks (no account here)";
  EXPECT_TRUE(AchievementTool::IsAchievementBtnClickProcessing());
  // A refused sign-in must lower the flag too, or the button would stay dead.
  games.AnswerSignIn(false);
  Frames(0.1);
  EXPECT_FALSE(AchievementTool::IsAchievementBtnClickProcessing());

  engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::NotReachable);
  AchievementTool::OnClickAchievementsButton();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }, 30));
  // The count is still the 1 from before, so the offline tap went to the tip without trying to
  // sign in, and the flag below is free for another tap.
  EXPECT_EQ(agent.ManualAuthenticateCount(), 1) << "no sign-in dialog offline";
  EXPECT_FALSE(AchievementTool::IsAchievementBtnClickProcessing());
}

}  // namespace
}  // namespace game
