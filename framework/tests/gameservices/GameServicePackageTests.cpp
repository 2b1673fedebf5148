// [GameServicePackage] the achievement table and the device-local counts behind the package, kept in
// the achievement database, and a file of an earlier build moved in with its counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "engine/storage/Paths.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "platform/sqlite/SqliteDatabase.h"

#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::gameservices {
namespace {

class GameServicePackageTest : public FrameworkTest {
 protected:
  // Each frame waits for the database's answers.
  GameServicePackageTest() { engine.SetLockstep(true); }

  static std::shared_ptr<GameServicePackage> Build() {
    return GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  }
  // The task's result once frames have run it; a task that did not complete fails the test.
  template <class T>
  T Run(engine::Task<T> task) {
    for (int i = 0; i < 60 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    return task.IsCompleted() ? task.Result() : T{};
  }
  std::optional<GameServicePackage::LocalRecord> Record(GameServicePackage& pkg, const std::string& id) {
    return Run(pkg.GetLocalRecord(id));
  }
  static std::filesystem::path DatabaseFile() { return GameServiceDatabase::Instance()->GetDatabasePath(); }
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
  EXPECT_FALSE(Record(*pkg, "Perseverance_I")->unlocked);
  // Asked for one after the other, without waiting: the read sees both writes.
  auto first = pkg->Increment(Achievements::Perseverance_I, 5);
  auto second = pkg->Unlock(Achievements::Treasure_Hunter_I);
  auto read = pkg->GetLocalRecord("Perseverance_I");
  EXPECT_EQ(Run(std::move(read))->progress, 2);
  EXPECT_TRUE(first.IsCompleted() && first.Result());
  EXPECT_TRUE(second.IsCompleted() && second.Result());
  EXPECT_TRUE(Record(*pkg, "Perseverance_I")->unlocked);
  pkg.reset();

  auto again = Build();
  EXPECT_EQ(Record(*again, "Perseverance_I")->progress, 2);
  EXPECT_TRUE(Record(*again, "Treasure_Hunter_I")->unlocked);
  EXPECT_EQ(DatabaseFile(), dataDir.Path() / "revaruv" / "gameservicedb.db");
  EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
  EXPECT_TRUE(again->IsGameServiceReady());
}

TEST_F(GameServicePackageTest, RefusesWhatItWasNotGivenAndCountsAStepBelowOneAsOne) {
  auto bare = GameServicePackage::Builder().Build();
  EXPECT_TRUE(bare->ConfiguredAchievements().empty());
  EXPECT_FALSE(Run(bare->Increment(Achievements::Object_Seeker_II, 1)));
  auto pkg = Build();
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 0)));
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 1);
  // A one-step achievement is unlocked, not counted.
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_I, 1)));
  EXPECT_FALSE(Record(*pkg, "Object_Seeker_I"));
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  EXPECT_TRUE(Record(*pkg, "Object_Seeker_I")->unlocked);
}

TEST_F(GameServicePackageTest, AnUnusableStoreAnswersFalse) {
  // Not a database: a folder in the way of the file would only be moved aside.
  std::filesystem::create_directories(DatabaseFile().parent_path());
  std::ofstream(DatabaseFile()) << std::string(4096, 'x');
  auto pkg = Build();
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_FALSE(pkg->IsGameServiceReady());
}

TEST_F(GameServicePackageTest, AWriteTheDatabaseRefusesAnswersFalseAndIsLogged) {
  auto pkg = Build();
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  {
    platform::sqlite::SqliteDatabase other(DatabaseFile());
    other.ExecFixed("CREATE TRIGGER refuse BEFORE INSERT ON achievements BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_FALSE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  bool logged = false;
  for (const auto& record : Log::DumpRecords("game_service"))
    logged = logged || record.Message().find("achievement Object_Seeker_I not counted") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 1);
}

TEST_F(GameServicePackageTest, AFileOfAnEarlierBuildIsMovedInOnceWithItsCounts) {
  const std::filesystem::path legacy = dataDir.Path() / GameServiceDatabase::LegacyFileName;
  {
    // As earlier builds left it: the table at the folder's root, no user version.
    platform::sqlite::SqliteDatabase old(legacy);
    old.ExecFixed(
        "CREATE TABLE achievements (key TEXT PRIMARY KEY,plid TEXT NOT NULL DEFAULT '',uid TEXT NOT NULL DEFAULT '',"
        "pvd TEXT NOT NULL DEFAULT '',aid TEXT NOT NULL DEFAULT '',pfm TEXT NOT NULL DEFAULT '',"
        "ttl TEXT NOT NULL DEFAULT '',des TEXT NOT NULL DEFAULT '',typ INTEGER NOT NULL DEFAULT 0,"
        "hid INTEGER NOT NULL DEFAULT 0,pts INTEGER NOT NULL DEFAULT 0,prog INTEGER NOT NULL DEFAULT 0,"
        "tgt INTEGER NOT NULL DEFAULT 1,ulk INTEGER NOT NULL DEFAULT 0,syn INTEGER NOT NULL DEFAULT 0,"
        "upd INTEGER NOT NULL DEFAULT 0,meta TEXT NOT NULL DEFAULT '');");
    old.ExecFixed("INSERT INTO achievements (key, aid, prog, tgt) VALUES ('local/Search_Master_III', 'Search_Master_III', 41, 500);");
  }
  auto pkg = Build();
  EXPECT_EQ(Record(*pkg, "Search_Master_III")->progress, 41);
  EXPECT_FALSE(std::filesystem::exists(legacy)) << "moved, not copied";
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Search_Master_III, 9)));
  EXPECT_EQ(Record(*pkg, "Search_Master_III")->progress, 50);

  // A file that turns up at the old place later never replaces the database.
  {
    platform::sqlite::SqliteDatabase stray(legacy);
    stray.ExecFixed("CREATE TABLE achievements (key TEXT PRIMARY KEY, prog INTEGER, tgt INTEGER, ulk INTEGER);");
  }
  engine::ResetRegistry::ResetAll();
  engine::Paths::SetPersistentDataPath(dataDir.Path());
  engine.SetLockstep(true);
  auto later = Build();
  EXPECT_EQ(Record(*later, "Search_Master_III")->progress, 50);
  EXPECT_TRUE(std::filesystem::exists(legacy));
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
