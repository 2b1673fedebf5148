// [GameServicePackage] the achievement table and the device-local counts behind the package.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::gameservices {
namespace {

class GameServicePackageTest : public FrameworkTest {
 protected:
  static std::shared_ptr<GameServicePackage> Build() {
    return GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  }
  // The task's result; a task that has not completed fails the test (it is not a "false").
  static bool Run(engine::Task<bool> task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted() && task.Result();
  }
};

TEST_F(GameServicePackageTest, TheTableHoldsSevenFamiliesOfFiveTiers) {
  const auto& all = Achievements::AllAchievements();
  ASSERT_EQ(all.size(), 35u);
  EXPECT_EQ(all.front()->Id(), "Object_Seeker_I");
  EXPECT_EQ(all.back()->Id(), "Perseverance_V");
  const Achievement* master = Achievements::GetAchievement("Search_Master_III");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->Target(), 500);
  EXPECT_EQ(Achievements::GetAchievement("search_master_iii"), nullptr);
  for (const Achievement* single : {&Achievements::Object_Seeker_I, &Achievements::Booster_Expert_I,
                                    &Achievements::Treasure_Hunter_I, &Achievements::Search_Master_I,
                                    &Achievements::Postcard_Collector_I})
    EXPECT_FALSE(single->IsIncremental()) << single->Id();
  EXPECT_TRUE(Achievements::Daily_Challenger_I.IsIncremental());
  EXPECT_TRUE(Achievements::Perseverance_I.IsIncremental());
  EXPECT_EQ(Achievements::Perseverance_I.Target(), 2);
}

TEST_F(GameServicePackageTest, IncrementsStopAtTheTargetUnlockAndSurviveANewPackage) {
  auto pkg = Build();
  EXPECT_EQ(pkg->Name(), "game_service");
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Perseverance_I, 1)));
  EXPECT_FALSE(pkg->GetLocalRecord("Perseverance_I")->unlocked);
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Perseverance_I, 5)));
  EXPECT_EQ(pkg->GetLocalRecord("Perseverance_I")->progress, 2);
  EXPECT_TRUE(pkg->GetLocalRecord("Perseverance_I")->unlocked);
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Treasure_Hunter_I)));
  pkg.reset();

  auto again = Build();
  EXPECT_EQ(again->GetLocalRecord("Perseverance_I")->progress, 2);
  EXPECT_TRUE(again->GetLocalRecord("Treasure_Hunter_I")->unlocked);
  EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / GameServicePackage::kDatabaseFile));
}

TEST_F(GameServicePackageTest, RefusesWhatItWasNotGivenAndStepsBelowOne) {
  auto bare = GameServicePackage::Builder().Build();
  EXPECT_TRUE(bare->ConfiguredAchievements().empty());
  EXPECT_FALSE(Run(bare->Increment(Achievements::Object_Seeker_II, 1)));
  auto pkg = Build();
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_II, 0)));
  EXPECT_FALSE(pkg->GetLocalRecord("Object_Seeker_II"));
}

TEST_F(GameServicePackageTest, AnUnusableStoreAnswersFalse) {
  // A folder where the database file should be.
  std::filesystem::create_directories(dataDir.Path() / GameServicePackage::kDatabaseFile);
  auto pkg = Build();
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_FALSE(pkg->IsGameServiceReady());
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
