// [GameServicePackage] the builder and its services, the start that hands the registry the
// device-local service first, the counts that go through the achievement service to the device's
// database (a file of an earlier build moved in with its counts), and the account changes that
// wipe or swap that database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "engine/storage/Paths.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "platform/gamesservice/GamesAchievements.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/sqlite/SqliteDatabase.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/storage/SqliteDatabaseFactory.h"
#include "framework/gameservices/AchievementService.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/AssistantGameServiceInstaller.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/GooglePlayGamesServiceBuilder.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/gameservices/LocalGameService.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"
#include "framework/tests/gameservices/GameServiceFakes.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// Build() gives a package with the whole table and no added service, so its counts go to the
// device's database alone. The database is a shared instance, which is why a test can look into
// the store behind the package's back.
class GameServicePackageTest : public testing::AchievementStoreTest {
 protected:
  static std::shared_ptr<GameServicePackage> Build() {
    return GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  }
  // Empty when the achievement has no stored record, which is different from a record with no
  // progress.
  std::optional<GameServicePackage::LocalRecord> Record(GameServicePackage& pkg, const std::string& id) {
    return Run(pkg.GetLocalRecord(id));
  }
  // Searches the lines of all tags, for messages whose tag is not what the test is about.
  static bool LoggedAnywhere(const std::string& text) {
    for (const auto& record : Log::DumpRecords())
      if (record.Message().find(text) != std::string::npos) return true;
    return false;
  }
  // Reads the store and not the package, so the records of every player are listed.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const AchievementItem& item : Run(GameServiceDatabase::Instance()->LoadAchievements()))
      keys.push_back(item.Key());
    return keys;
  }
  testing::Journal journal = testing::NewJournal();
};

// The plug-in's calls as they are, except that closing a database can be refused.
class RefusingCloseApi : public storage::IMavoSqliteApi {
 public:
  void Invoke(storage::MethodCall call, std::shared_ptr<storage::IResultCallback> callback) override {
    // Answers with an error through the callback and does not pass the call on, so the real
    // database stays open and usable. All other calls go through unchanged.
    if (refuseClose && call.Method == "closeDatabase") {
      callback->OnError("sqlite_error", "database is locked", {});
      return;
    }
    _real.Invoke(std::move(call), std::move(callback));
  }
  bool refuseClose = false;

 private:
  storage::AndroidSqliteApi _real;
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
  // In these five families the first tier is reached in one step, so it is unlocked and not
  // counted. Daily_Challenger and Perseverance count from their first tier on.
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
  // One of two steps: counted, but not unlocked yet.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Perseverance_I, 1)));
  EXPECT_FALSE(Record(*pkg, "Perseverance_I")->unlocked);
  // Asked for one after the other, without waiting: the read sees both writes.
  auto first = pkg->Increment(Achievements::Perseverance_I, 5);
  auto second = pkg->Unlock(Achievements::Treasure_Hunter_I);
  auto read = pkg->GetLocalRecord("Perseverance_I");
  // Waiting for the read alone is enough: it was asked last and is answered after both writes. It
  // sees 1 + 5 capped at the target of 2, not 6.
  EXPECT_EQ(Run(std::move(read))->progress, 2);
  EXPECT_TRUE(first.IsCompleted() && first.Result());
  EXPECT_TRUE(second.IsCompleted() && second.Result());
  EXPECT_TRUE(Record(*pkg, "Perseverance_I")->unlocked);
  // Ends the first package before the second is built, so what the second one reports comes from
  // the store.
  pkg.reset();

  auto again = Build();
  EXPECT_EQ(Record(*again, "Perseverance_I")->progress, 2);
  EXPECT_TRUE(Record(*again, "Treasure_Hunter_I")->unlocked);
  EXPECT_EQ(DatabaseFile(), dataDir.Path() / "revaruv" / "gameservicedb.db");
  EXPECT_TRUE(std::filesystem::exists(DatabaseFile()));
}

TEST_F(GameServicePackageTest, RefusesWhatItWasNotGivenAndCountsAStepBelowOneAsOne) {
  auto bare = GameServicePackage::Builder().Build();
  EXPECT_TRUE(bare->ConfiguredAchievements().empty());
  // Without definitions the package knows no achievement and answers false; it does not throw.
  EXPECT_FALSE(Run(bare->Increment(Achievements::Object_Seeker_II, 1)));
  auto pkg = Build();
  // A step of 0 counts as 1, so the call succeeds and leaves a progress of 1.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 0)));
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 1);
  // A one-step achievement is unlocked, not counted.
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_I, 1)));
  // The refused increment left no record behind, not even one with a progress of 0.
  EXPECT_FALSE(Record(*pkg, "Object_Seeker_I"));
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  EXPECT_TRUE(Record(*pkg, "Object_Seeker_I")->unlocked);
}

// A store that is not a database once kept the local service off at every start: it is kept aside
// with a line naming it, and the service starts over with a new one.
TEST_F(GameServicePackageTest, AStoreThatIsNotADatabaseIsKeptAsideAndTheServiceStartsOverWithANewOne) {
  // Opening a file for writing does not create its folder, and no database has been opened yet
  // that would have made it.
  std::filesystem::create_directories(DatabaseFile().parent_path());
  // The stream is a temporary and closes at the end of the statement, so all 4096 bytes are on
  // disk before the package opens the file. They lack the header every SQLite file starts with.
  std::ofstream(DatabaseFile()) << std::string(4096, 'x');
  engine::LogCapture log;
  int pages = 0;
  // Install gives back the installer that was there before. It is put back after the start,
  // because this one refers to a local variable of the test.
  const auto previous = AssistantGameServiceInstaller::Install([&] { ++pages; });
  auto pkg = Build();
  Run(pkg->InitializeAsync());
  AssistantGameServiceInstaller::Install(previous);
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, DatabaseFile().string() + " is damaged"));
  // The damaged file must not count as a failed start: the service replaces it and goes on to be
  // ready.
  EXPECT_FALSE(LoggedAnywhere("Game Service Initialization Failed: "));
  EXPECT_TRUE(pkg->IsGameServiceReady());
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  int aside = 0;
  // Adds one for each file whose name has the suffix; exactly one means the damaged store was set
  // aside once and not again by the later increment.
  for (const auto& entry : std::filesystem::directory_iterator(DatabaseFile().parent_path()))
    aside += entry.path().filename().string().starts_with("gameservicedb.db.corrupt-");
  EXPECT_EQ(aside, 1);
}

TEST_F(GameServicePackageTest, AWriteTheDatabaseRefusesAnswersFalseAndIsLogged) {
  auto pkg = Build();
  // Creates the table as well, which has to exist before the trigger can be put on it.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  {
    platform::sqlite::SqliteDatabase other(DatabaseFile());
    // A save is an insert even for a record that already exists, so this refuses the second count
    // of Object_Seeker_II just as it refuses the first record of Object_Seeker_I.
    other.ExecFixed("CREATE TRIGGER refuse BEFORE INSERT ON achievements BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_FALSE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  bool logged = false;
  for (const auto& record : Log::DumpRecords("AchievementService"))
    logged = logged || record.Message().starts_with("Failed to unlock achievement on provider local: ");
  EXPECT_TRUE(logged);
  // The refused write left the earlier row as it was: still 1, neither 2 nor gone.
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
    // The key has the old "local/" form too, so this file needs both the move to its new place and
    // the re-key before the record can be found.
    old.ExecFixed("INSERT INTO achievements (key, aid, prog, tgt) VALUES ('local/Search_Master_III', 'Search_Master_III', 41, 500);");
  }
  auto pkg = Build();
  EXPECT_EQ(Record(*pkg, "Search_Master_III")->progress, 41);
  EXPECT_FALSE(std::filesystem::exists(legacy)) << "moved, not copied";
  // 41 + 9 = 50: counting goes on from the moved number, which shows that the moved file is the
  // one in use.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Search_Master_III, 9)));
  EXPECT_EQ(Record(*pkg, "Search_Master_III")->progress, 50);

  // A file that turns up at the old place later never replaces the database.
  {
    platform::sqlite::SqliteDatabase stray(legacy);
    stray.ExecFixed("CREATE TABLE achievements (key TEXT PRIMARY KEY, prog INTEGER, tgt INTEGER, ulk INTEGER);");
  }
  // Stands for a new start of the app: the shared instances are reset, so the database is opened
  // afresh and meets the stray file. The data path and the lockstep are then set again for what
  // follows.
  engine::ResetRegistry::ResetAll();
  engine::Paths::SetPersistentDataPath(dataDir.Path());
  engine.SetLockstep(true);
  auto later = Build();
  EXPECT_EQ(Record(*later, "Search_Master_III")->progress, 50);
  // Still lying there: with a database already in place, the old location is left alone, and the
  // 50 above comes from the database.
  EXPECT_TRUE(std::filesystem::exists(legacy));
}

TEST_F(GameServicePackageTest, TheBuilderTakesTheServicesThatMayRunAndCopiesTheDefinitions) {
  struct Case {
    const char* name;
    bool available;
    bool throws;
    // The last case says it is available and throws all the same: a check that fails counts as
    // "not available", is logged, and does not stop the builder.
    bool added;
  } cases[] = {{"available", true, false, true}, {"not on this device", false, false, false},
               {"a check that fails", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto service = std::make_shared<testing::FakeGameService>("s", journal);
    service->available = c.available;
    service->throwOnCheck = c.throws;
    GameServicePackage::Builder builder;
    builder.AddService(service);
    EXPECT_EQ(builder.Services.size(), c.added ? 1u : 0u);
  }
  EXPECT_TRUE(LoggedAnywhere("Game service availability check failed: std::runtime_error: no games on this device"));

  auto twice = std::make_shared<testing::FakeGameService>("twice", journal);
  auto last = std::make_shared<testing::FakeGameService>("last", journal);
  // The null entry is dropped without an error, leaving two definitions.
  std::vector<const Achievement*> mine{&Achievements::Object_Seeker_I, nullptr, &Achievements::Object_Seeker_II};
  GameServicePackage::Builder builder;
  builder.AddService(twice).AddService(twice).AddService(last).UseLocalAchievements(Achievements::AllAchievements());
  // Replaces the whole table given just before; the two lists are not joined.
  builder.UseLocalAchievements(mine);
  mine.push_back(&Achievements::Perseverance_I);  // after the call: not seen
  auto pkg = builder.Build();
  EXPECT_EQ(pkg->Services().size(), 3u) << "the same service twice is there twice";
  // The service added last is the active one. The count of three shows that the builder does not
  // look for duplicates.
  EXPECT_EQ(pkg->ActiveGameService(), last);
  EXPECT_EQ(pkg->ConfiguredAchievements(),
            (std::vector<const Achievement*>{&Achievements::Object_Seeker_I, &Achievements::Object_Seeker_II}));
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Perseverance_I, 1))) << "not one of its definitions";
  EXPECT_EQ(pkg->Priority(), 0);
  EXPECT_TRUE(GameServicePackage::Builder().Build()->ConfiguredAchievements().empty());
  // With no added service there is no active one; the device-local service does not take that
  // place.
  EXPECT_EQ(GameServicePackage::Builder().Build()->ActiveGameService(), nullptr);
}

TEST_F(GameServicePackageTest, TheStartSetsTheLocalServiceUpFirstThenTheAddedOnesAndThenAddsThePage) {
  // Its unlocks and increments fail, while showing its page has a separate answer and succeeds.
  // The last part of the test needs both.
  auto remote = std::make_shared<testing::FakeProvider>("remote", journal, testing::Answer::Fail);
  auto service = std::make_shared<testing::FakeGameService>("games", journal, remote);
  auto broken = std::make_shared<testing::FakeGameService>("broken", journal);
  broken->failInitialize = true;
  // Has no added service, so its readiness is that of the device-local service. It serves as a
  // window on that service while the other package starts.
  auto local = GameServicePackage::Builder().UseLocalAchievements(Achievements::AllAchievements()).Build();
  // The broken service comes first, so the journal shows whether its failure keeps the next one
  // from starting.
  auto pkg = GameServicePackage::Builder()
                 .AddService(broken)
                 .AddService(service)
                 .UseLocalAchievements(Achievements::AllAchievements())
                 .Build();
  EXPECT_FALSE(local->IsGameServiceReady()) << "the device-local service before its start";
  EXPECT_FALSE(pkg->IsGameServiceReady());
  Run(pkg->Initialize());
  EXPECT_TRUE(journal->empty()) << "the synchronous step touches nothing";
  bool localFirst = false;
  const auto previous = AssistantGameServiceInstaller::Install([&] {
    journal->push_back("page");
    // Read at the moment the page is added, since a look after the start could not tell the order.
    localFirst = LocalGameService::Instance()->IsReady();
  });
  Run(pkg->InitializeAsync());
  AssistantGameServiceInstaller::Install(previous);
  // The failure of "broken" stops neither the next service nor the page, and the page comes after
  // both.
  EXPECT_EQ(*journal, (std::vector<std::string>{"broken:initialize", "games:initialize", "page"}));
  EXPECT_TRUE(localFirst);
  EXPECT_TRUE(local->IsGameServiceReady());
  EXPECT_TRUE(pkg->IsGameServiceReady()) << "the last added service's readiness";
  EXPECT_EQ(GameServices::Instance().ConfigStore(), pkg->ConfigStore());

  // The added service's provider is asked first; its failure does not stop the device's count.
  journal->clear();
  // True although the remote provider failed: one provider that takes the count is enough, and
  // here it is the local one.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Daily_Challenger_I, 1)));
  EXPECT_EQ(journal->front(), "remote:increment");
  EXPECT_EQ(Record(*pkg, "Daily_Challenger_I")->progress, 1);
  // One-step achievements cannot be incremented on the device, and the remote provider fails, so
  // no provider is left to say yes. The unlock after it works through the local one.
  EXPECT_FALSE(Run(pkg->Increment(Achievements::Booster_Expert_I, 1))) << "nobody counted a one-step achievement";
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Booster_Expert_I)));
  journal->clear();
  Run(pkg->ShowUI());
  EXPECT_EQ(*journal, std::vector<std::string>{"remote:show"});
}

TEST_F(GameServicePackageTest, ClearingTheAccountEmptiesTheStoreAfterTheCountsAskedBefore) {
  auto pkg = Build();
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  // From here on counts belong to p1, so the store holds records of two players when it is
  // cleared, and both have to go.
  GameServices::Instance().ContextInternal().SetCurrentPlayerId("p1");
  // Asked without waiting: it lands first, then everything goes, for every player.
  auto counted = pkg->Increment(Achievements::Object_Seeker_II, 1);
  auto cleared = pkg->ClearAccountData();
  Run(std::move(cleared));
  // The count was not lost or refused by the clearing: it finished with success before its record
  // was wiped.
  EXPECT_TRUE(counted.IsCompleted() && counted.Result());
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1))) << "the store is open again";
  // Starts again at 1; a record that had outlived the clearing would make it 2.
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 1);
}

TEST_F(GameServicePackageTest, AStoreThatCannotBeClosedKeepsItsRecordsAndStaysInUse) {
  auto api = std::make_shared<RefusingCloseApi>();
  // Set before the first count opens the database, so that every call to it, the close included,
  // passes through this object.
  storage::Sqlite::DatabaseFactory().SetApi(api);
  auto pkg = Build();
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  api->refuseClose = true;
  // Run() also checks that the task does not fail: a refused close is only logged, and the caller
  // sees a normal end.
  Run(pkg->ClearAccountData());
  EXPECT_TRUE(LoggedAnywhere("achievement records not cleared: "));
  api->refuseClose = false;
  // Clearing needs the database closed first, so the refused close leaves the records in place.
  EXPECT_EQ(Keys(), std::vector<std::string>{"local_player:Object_Seeker_II"});
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  // 1 + 1 = 2: the count goes on from the kept record.
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 2);
  // In the file itself, as the next start reads it (not in a deleted file still held open).
  platform::sqlite::SqliteDatabase file(DatabaseFile());
  auto read = file.Prepare("SELECT prog FROM achievements WHERE key = 'local_player:Object_Seeker_II'");
  ASSERT_TRUE(read.Step());
  // ExpectING 2 here rules out a count that lives only in memory or in the open connection.
  EXPECT_EQ(read.ColumnInt64(0), 2);
}

TEST_F(GameServicePackageTest, SwitchingSessionsPutsOneAccountsStoreAsideAndBringsTheOthersBack) {
  auto pkg = Build();
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 3)));
  // The first id is the account being left, whose store is put aside under it, and the second the
  // one whose store is brought in.
  Run(pkg->SwitchSession("uid-a", "uid-b"));
  EXPECT_TRUE(Keys().empty()) << "the new account has no copy yet";
  // Uses another achievement than the first account did, so the keys alone tell whose store is
  // open.
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Treasure_Hunter_I)));
  Run(pkg->SwitchSession("uid-b", "uid-a"));
  EXPECT_EQ(Keys(), std::vector<std::string>{"local_player:Object_Seeker_II"});
  // The key could also come from a fresh record, so the progress of 3 is checked too.
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 3);
  Run(pkg->SwitchSession("uid-a", "uid-b"));
  // The second account's store was put aside as well when it was left, and it comes back with its
  // own single record.
  EXPECT_EQ(Keys(), std::vector<std::string>{"local_player:Treasure_Hunter_I"});
  // Leaving and entering the same account must not put its store aside, or the player would be
  // left with an empty one.
  Run(pkg->SwitchSession("uid-b", "uid-b"));
  EXPECT_EQ(Keys(), std::vector<std::string>{"local_player:Treasure_Hunter_I"}) << "the same account changes nothing";
}

TEST_F(GameServicePackageTest, WithTheGamesServiceCountsStayOnTheDeviceAndShowingOpensItsPage) {
  Run(AuthCredentialManager::Initialize({}));
  auto games = GooglePlayGamesServiceBuilder::Build(nullptr);
  auto pkg = GameServicePackage::Builder().AddService(games).UseLocalAchievements(Achievements::AllAchievements()).Build();
  Run(pkg->InitializeAsync());
  EXPECT_EQ(pkg->ActiveGameService(), games);
  // Initialized is a step short of ready: the service is set up but has not synchronised, and that
  // is why IsGameServiceReady() is still false.
  EXPECT_EQ(games->DataStore()->State(), GameServiceDataStoreState::Initialized);
  EXPECT_FALSE(pkg->IsGameServiceReady()) << "not before its synchronisation";
  EXPECT_EQ(games->GameAuthDelegate(), nullptr) << "no games sign-in method registered";

  // Answers true through the device's own count. The games service skips the operation and logs
  // it, which the line checked below shows.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  EXPECT_TRUE(LoggedAnywhere("Google Play Games DataStore is not ready (current state: Initialized); operation skipped."));
  EXPECT_EQ(Record(*pkg, "Object_Seeker_II")->progress, 1);

  // The games service's page shows its own progress: nothing reached it before the synchronisation.
  platform::gamesservice::GamesService& page = platform::gamesservice::GamesService::Instance();
  page.SetPlayer("P1");
  Run(pkg->ShowUI());
  // The end of ShowUI does not mean that the page is up yet, so frames are stepped until it is, 30
  // at most.
  for (int i = 0; i < 30 && !page.AchievementsShowing(); ++i) engine.Step(1.0f / 60);
  ASSERT_TRUE(page.AchievementsShowing());
  // Each row's object is named after the achievement's games-service id, so the rows are found
  // through the bindings and not by their position.
  const std::string rows = std::string(platform::gamesservice::GamesService::kAchievementsPageName) + "/Page/List/Content/Row_";
  const std::string second = Achievements::Object_Seeker_II.GetBinding("google_play_games").RemoteId();
  const std::string first = Achievements::Object_Seeker_I.GetBinding("google_play_games").RemoteId();
  // "0/5" against a progress of 1 on the device: the page has its own numbers and does not read
  // the device's database.
  EXPECT_EQ(engine::FindObject(rows + second + "/Progress")->GetComponent<engine::Text>()->text, "0/5");
  // Object_Seeker_I is unlocked on the device, yet its row has no such object, because the unlock
  // did not reach the games service.
  EXPECT_EQ(engine::FindObject(rows + first + "/Unlocked"), nullptr);
}

TEST_F(GameServicePackageTest, TheGamesServicesListIsTheDefinitionsAsItsConsoleHoldsThem) {
  const auto& mine = Achievements::AllAchievements();
  const auto& theirs = platform::gamesservice::GamesAchievements();
  // Has to stop the test when it fails, because the loop uses one index for both lists.
  ASSERT_EQ(mine.size(), theirs.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    SCOPED_TRACE(mine[i]->Id());
    // Compared position by position, so the order of the two lists has to agree as well. A change
    // to a definition's id, target, points or texts has to be made in both.
    EXPECT_EQ(mine[i]->GetBinding("google_play_games").RemoteId(), theirs[i].id);
    EXPECT_EQ(mine[i]->Target(), theirs[i].totalSteps);
    EXPECT_EQ(mine[i]->IsIncremental(), theirs[i].incremental);
    EXPECT_EQ(mine[i]->GetPoints("google_play_games"), theirs[i].points);
    EXPECT_EQ(mine[i]->DefaultTitle(), theirs[i].Name());
    EXPECT_EQ(mine[i]->DefaultDescription(), theirs[i].Description());
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
