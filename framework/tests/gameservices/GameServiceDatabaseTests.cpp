// [GameServiceDatabase] the store of achievement records: its schema, the records of earlier
// builds re-keyed once and safely, getting, saving and loading records, and moving the local
// player's records to a signed-in player.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// Saving and loading go through the shared GameServiceDatabase, while the schema and version
// helpers open the file on a connection of their own and so see what is really on disk.
class GameServiceDatabaseTest : public testing::AchievementStoreTest {
 protected:
  // One stored record, as the merge tests need them.
  static AchievementItem Row(const std::string& player, const char* id, int32_t progress, int32_t target,
                             bool unlocked = false) {
    // The key is "player:id", the form the store uses. Every row starts as Synced with time 100,
    // so a test can tell a row that was only re-keyed, still Synced, from a merged one, which
    // becomes LocalOnly.
    return AchievementItem::Create(player + ":" + id, player, "", "google_play_games", id, "R", "", "",
                                   AchievementRecordType::Incremental, false, 0, target)
        .UpdateProgress(progress, unlocked, AchievementSyncState::Synced, 100);
  }
  void Save(const AchievementItem& item) { Run(Db()->SaveAchievement(item)); }
  std::optional<AchievementItem> Get(const std::string& key) { return Run(Db()->GetAchievementByKey(key)); }
  std::map<std::string, AchievementItem> All() {
    std::map<std::string, AchievementItem> rows;
    // The key is the table's primary key, so emplace finds no duplicates and the map's size is the
    // number of stored rows.
    for (AchievementItem& item : Run(Db()->LoadAchievements())) rows.emplace(item.Key(), item);
    return rows;
  }
  static std::set<std::string> SchemaNames() {
    platform::sqlite::SqliteDatabase file(DatabaseFile());
    // sqlite_master lists tables and indexes alike, so one set of names answers for both.
    auto read = file.Prepare("SELECT name FROM sqlite_master");
    std::set<std::string> names;
    while (read.Step()) names.insert(read.ColumnText(0));
    return names;
  }
  static int64_t FileVersion() {
    platform::sqlite::SqliteDatabase file(DatabaseFile());
    auto read = file.Prepare("PRAGMA user_version");
    return read.Step() ? read.ColumnInt64(0) : -1;
  }
};

TEST_F(GameServiceDatabaseTest, AFirstOpenMakesTheTableWithBothIndexes) {
  Open();
  EXPECT_EQ(DatabaseFile(), dataDir.Path() / "revaruv" / "gameservicedb.db");
  // Checked by name and not by count, because SQLite adds entries of its own, such as the
  // automatic index behind a text primary key.
  const std::set<std::string> names = SchemaNames();
  for (const char* name : {"achievements", "achievements_platform_idx", "achievements_sync_state_idx"})
    EXPECT_TRUE(names.count(name)) << name;
  EXPECT_EQ(FileVersion(), 2);
}

TEST_F(GameServiceDatabaseTest, AVersion1FileGainsTheIndexesAndItsLocalCountsAreReKeyedOnce) {
  // One row has the old "local/" key and one is already keyed "p2:". Only the first may be
  // re-keyed, and its 3, 5 and 7 are distinct so that a swapped column would show.
  WriteVersion1File(
      "INSERT INTO achievements (key, pvd, aid, prog, tgt, upd) VALUES "
      "('local/Object_Seeker_II', 'local', 'Object_Seeker_II', 3, 5, 7), ('p2:Object_Seeker_II', 'x', 'Object_Seeker_II', 1, 5, 0);");
  Open();
  EXPECT_TRUE(SchemaNames().count("achievements_sync_state_idx"));
  EXPECT_EQ(FileVersion(), 2);
  const auto rows = All();
  // Two rows before and two after: the re-key changes the row in place and leaves no copy under
  // the old key.
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows.count("local_player:Object_Seeker_II"));
  const AchievementItem& moved = rows.at("local_player:Object_Seeker_II");
  EXPECT_EQ(moved.PlayerId(), "local_player");
  EXPECT_EQ(moved.Progress(), 3);
  EXPECT_EQ(moved.Target(), 5);
  EXPECT_EQ(moved.LastUpdatedAt(), 7) << "only the key and the owner change";
  EXPECT_EQ(rows.at("p2:Object_Seeker_II").Progress(), 1) << "rows keyed for a player are left alone";
  EXPECT_EQ(Run(Db()->LoadAchievements("")).size(), 1u);
}

TEST_F(GameServiceDatabaseTest, AFailedReKeyLeavesTheCountsAsTheyWereAndIsTriedAgain) {
  // The trigger lets the first row's update through and refuses the second's. RAISE(ABORT) takes
  // back only the statement that meets it, so undoing an earlier statement as well needs a
  // transaction around the whole re-key.
  WriteVersion1File(
      "INSERT INTO achievements (key, aid, prog, tgt) VALUES ('local/Object_Seeker_II', 'Object_Seeker_II', 3, 5), "
      "('local/Search_Master_III', 'Search_Master_III', 41, 500);"
      "CREATE TRIGGER refuse_second BEFORE UPDATE ON achievements WHEN old.aid = 'Search_Master_III' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_NE(Failure(Db()->InitDatabase()), "");
  EXPECT_EQ(Db()->GetDatabase(), nullptr) << "the open failed as a whole";
  {
    // The block closes this connection before the trigger is dropped and the database is opened
    // again.
    platform::sqlite::SqliteDatabase file(DatabaseFile());
    auto read = file.Prepare("SELECT key, prog FROM achievements ORDER BY key");
    std::vector<std::string> rows;
    while (read.Step()) rows.push_back(read.ColumnText(0) + "=" + read.ColumnText(1));
    EXPECT_EQ(rows, (std::vector<std::string>{"local/Object_Seeker_II=3", "local/Search_Master_III=41"}))
        << "the first row's re-key was rolled back with the failed one";
  }
  Exec("DROP TRIGGER refuse_second;");
  // The second open re-keys both rows, so the failed one cannot have left the file marked as
  // already converted.
  Open();
  EXPECT_EQ(Get("local_player:Object_Seeker_II")->Progress(), 3);
  EXPECT_EQ(Get("local_player:Search_Master_III")->Progress(), 41);
  EXPECT_FALSE(Get("local/Search_Master_III"));
}

TEST_F(GameServiceDatabaseTest, GetOrCreateMakesAnUnsavedRecordFromTheDefinitionAndItsBinding) {
  Open();
  const Achievement& seeker = Achievements::Object_Seeker_II;
  // The second tier, so its binding carries 10 points while the definition's default is 0. The
  // record below keeps the two apart: the 10 stays inside the metadata text and Points() is 0.
  const ServiceBinding binding = seeker.GetBinding("google_play_games");
  const AchievementItem made =
      Run(Db()->GetOrCreateAchievementRecord("", "u1", "google_play_games", seeker, binding));
  // An empty player id stands for "local_player", both in the key and in the owner, while the user
  // id is stored as given.
  EXPECT_EQ(made.Key(), "local_player:Object_Seeker_II");
  EXPECT_EQ(made.PlayerId(), "local_player");
  EXPECT_EQ(made.UserId(), "u1");
  EXPECT_EQ(made.Progress(), 0);
  EXPECT_EQ(made.Target(), 5);
  EXPECT_EQ(made.Type(), AchievementRecordType::Incremental);
  EXPECT_EQ(made.Title(), "Object Seeker II");
  EXPECT_EQ(made.Description(), "Complete 5 main levels");
  EXPECT_EQ(made.PlatformId(), binding.RemoteId());
  EXPECT_EQ(made.MetadataJson(), binding.MetadataJson());
  EXPECT_NE(made.MetadataJson().find("\"points\":10"), std::string::npos);
  EXPECT_EQ(made.Points(), 0) << "the definition's own points";
  // The last argument sets the record's points in place of the definition's 0.
  EXPECT_EQ(Run(Db()->GetOrCreateAchievementRecord("", "", "p", seeker, binding, 7)).Points(), 7);

  // Moves the clock on by one second, so that a record remembered from the first call would give
  // itself away by its old time.
  engine.GetClock().SetFixedUnixMs(made.LastUpdatedAt() + 1000);
  const AchievementItem again = Run(Db()->GetOrCreateAchievementRecord("", "u1", "google_play_games", seeker, binding));
  EXPECT_EQ(again.LastUpdatedAt(), made.LastUpdatedAt() + 1000) << "another new record";
  EXPECT_TRUE(All().empty()) << "nothing stored before a save";

  Save(made.UpdateProgress(2).CopyWith({.title = "Stored"}));
  // User, provider and points all differ from the first call, yet the stored row is found, because
  // the key is made of the player and the achievement id alone.
  const AchievementItem stored = Run(Db()->GetOrCreateAchievementRecord("", "", "x", seeker, binding, 9));
  EXPECT_EQ(stored.Title(), "Stored") << "a stored record is given as stored";
  EXPECT_EQ(stored.Progress(), 2);

  // Built with the constructor to get a binding whose remote id is empty. The third tier has no
  // stored row, so the call has to make a new record and needs that id; for the second tier the
  // stored row would have answered.
  const ServiceBinding unnamed("p", "", "", nullptr, "", false);
  EXPECT_EQ(Failure(Db()->GetOrCreateAchievementRecord("", "", "p", Achievements::Object_Seeker_III, unnamed)),
            "Platform id can not be null or empty.");
}

TEST_F(GameServiceDatabaseTest, SavesReplaceWholeRowsAndDamagedValuesLoadAsDefaults) {
  Open();
  Save(Row("p1", "A", 1, 5));
  // Same key as the row before, so this save replaces it: one row is left, with the new progress
  // and the new title.
  Save(Row("p1", "A", 4, 5).CopyWith({.title = "second"}));
  ASSERT_EQ(All().size(), 1u);
  EXPECT_EQ(Get("p1:A")->Progress(), 4);
  EXPECT_EQ(Get("p1:A")->Title(), "second");
  // The first 28 characters end right after the name "pvd", so the check covers the key, the
  // player and the empty user id, and leaves the remaining columns free to change.
  EXPECT_EQ(Run(Db()->LogAchievementRecordByKey("p1:A")).substr(0, 28), "key=p1:A, plid=p1, uid=, pvd");
  EXPECT_EQ(Run(Db()->LogAchievementRecordByKey("none")), "Achievement record row not found for key: none");

  // Written past the store, which would not produce such values. On loading, type 5 becomes
  // Single, target 0 becomes 1, sync state 7 becomes LocalOnly, and an unlock flag of 3 counts as
  // true because it is not zero.
  Exec("INSERT INTO achievements (key, plid, aid, typ, tgt, syn, ulk) VALUES ('p1:B', 'p1', 'B', 5, 0, 7, 3);");
  const AchievementItem damaged = *Get("p1:B");
  EXPECT_EQ(damaged.Type(), AchievementRecordType::Single);
  EXPECT_EQ(damaged.Target(), 1);
  EXPECT_EQ(damaged.SyncState(), AchievementSyncState::LocalOnly);
  EXPECT_TRUE(damaged.Unlocked());
  // The damaged row is still listed with its player's others; bad values do not drop it from a
  // load.
  EXPECT_EQ(Run(Db()->LoadAchievements("p1")).size(), 2u);
  EXPECT_TRUE(Run(Db()->LoadAchievements("p9")).empty());
}

TEST_F(GameServiceDatabaseTest, BeforeTheOpenWritesAndLoadsAreRefusedAndReadsFindNothing) {
  // No Open() in this test. A write, a load of many and a migration fail with one shared message,
  // so a caller can tell "not open yet" from "no records".
  EXPECT_EQ(Failure(Db()->SaveAchievement(Row("p1", "A", 1, 5))), GameServiceDatabase::NotInitializedMessage);
  EXPECT_EQ(Failure(Db()->LoadAchievements("p1")), GameServiceDatabase::NotInitializedMessage);
  EXPECT_EQ(Failure(Db()->LoadAchievements()), GameServiceDatabase::NotInitializedMessage);
  EXPECT_EQ(Failure(Db()->MigrateLocalPlayerRecords("p1")), GameServiceDatabase::NotInitializedMessage);
  // An empty player id is answered with 0 before the database is looked at, so it gives no error
  // even now.
  EXPECT_EQ(Run(Db()->MigrateLocalPlayerRecords("")), 0) << "nothing to move for the local player";
  EXPECT_FALSE(Get("p1:A"));
  EXPECT_EQ(Run(Db()->LogAchievementRecordByKey("p1:A")), "");
}

TEST_F(GameServiceDatabaseTest, SignInMovesTheLocalRecordsMergingThoseThePlayerAlreadyHas) {
  Open();
  const std::string local = "local_player";
  // The merge adds both progresses, takes the larger target and caps the sum at it. For A, 4 + 3 =
  // 7 is capped at 5, which unlocks it although neither side was unlocked; for B, 1 + 2 = 3 of
  // max(5, 10) = 10 stays locked.
  struct Case {
    const char* id;
    AchievementItem local;
    std::optional<AchievementItem> existing;
    int32_t wantProgress, wantTarget;
    bool wantUnlocked;
  } cases[] = {
      {"A", Row(local, "A", 4, 5), Row("p1", "A", 3, 5), 5, 5, true},
      {"B", Row(local, "B", 1, 5), Row("p1", "B", 2, 10), 3, 10, false},
      {"C", Row(local, "C", 5, 5, true), Row("p1", "C", 0, 10), 5, 10, true},   // a target that grew keeps the unlock
      {"D", Row(local, "D", 0, 10), Row("p1", "D", 5, 5, true), 5, 10, true},   // either side's unlock
      {"E", Row(local, "E", 2, 5), std::nullopt, 2, 5, false},                  // re-keyed as it is
  };
  for (const Case& c : cases) {
    Save(c.local);
    if (c.existing) Save(*c.existing);
  }
  // Two rows the migration has to pass over: one of another player, and one of the local player
  // whose achievement id is empty. The result of 5 below counts neither.
  Save(Row("p2", "A", 1, 5));
  Save(Row(local, "F", 1, 5).CopyWith({.achievementId = ""}));

  EXPECT_EQ(Run(Db()->MigrateLocalPlayerRecords("p1")), 5);
  const auto rows = All();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string key = std::string("p1:") + c.id;
    ASSERT_TRUE(rows.count(key));
    const AchievementItem& got = rows.at(key);
    EXPECT_EQ(got.Progress(), c.wantProgress);
    EXPECT_EQ(got.Target(), c.wantTarget);
    EXPECT_EQ(got.Unlocked(), c.wantUnlocked);
    EXPECT_EQ(got.PlayerId(), "p1");
    // Rows are saved as Synced, so LocalOnly can only come from the merge. Row E had no
    // counterpart and keeps its state.
    EXPECT_EQ(got.SyncState(), c.existing ? AchievementSyncState::LocalOnly : AchievementSyncState::Synced)
        << "a merge is LocalOnly; a re-key keeps the rest";
    EXPECT_FALSE(rows.count(local + ":" + c.id)) << "the local row is gone";
  }
  EXPECT_EQ(rows.at("p2:A").Progress(), 1) << "another player's rows are untouched";
  EXPECT_TRUE(rows.count("local_player:F")) << "a row without an achievement id stays";

  // Neither names a signed-in player, so nothing moves, even though the local row F is still in
  // the store.
  for (const char* nobody : {"", "local_player"}) EXPECT_EQ(Run(Db()->MigrateLocalPlayerRecords(nobody)), 0);
  EXPECT_EQ(All().size(), rows.size());
}

TEST_F(GameServiceDatabaseTest, AMigrationThatFailsPartWayKeepsNothingOfIt) {
  Open();
  Save(Row("local_player", "A", 1, 5));
  Save(Row("local_player", "B", 2, 5));
  Save(Row("p1", "B", 1, 5));
  // Only the merge deletes a row. A has no counterpart and moves by an update, which the trigger
  // lets through; B meets "p1:B", and removing its local row fails.
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON achievements BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_NE(Failure(Db()->MigrateLocalPlayerRecords("p1")), "");
  const auto rows = All();
  EXPECT_TRUE(rows.count("local_player:A") && rows.count("local_player:B")) << "the re-key of A was rolled back";
  EXPECT_EQ(rows.at("p1:B").Progress(), 1);
  Exec("DROP TRIGGER refuse;");
  // With the trigger gone both rows move, and B becomes 2 + 1 = 3. Had the failed attempt kept its
  // sum, B would come out higher.
  EXPECT_EQ(Run(Db()->MigrateLocalPlayerRecords("p1")), 2) << "a later call moves them";
  EXPECT_EQ(Get("p1:B")->Progress(), 3);
}

// Runs of re-keys travel as few statements, cut where a merge comes between or where one re-key
// takes a key another leaves: every row lands.
TEST_F(GameServiceDatabaseTest, AMigrationOfManyRowsMovesEveryOne) {
  Open();
  // A local row stored under the key that the next row moves to.
  Save(Row("local_player", "Z", 4, 10).CopyWith({.key = "p1:Y"}));
  // This row's new key "p1:Y" is taken until the row Z has moved on to "p1:Z", so the order of the
  // two re-keys matters: the other way round they collide on the primary key. If Z were taken for
  // the player's own Y, the two would merge to 9.
  Save(Row("local_player", "Y", 5, 10));
  constexpr int kRows = 450;
  for (int i = 0; i < kRows; ++i) {
    const std::string id = "A" + std::to_string(i);
    Save(Row("local_player", id.c_str(), 1, 10));
    // Every seventh id also exists for the player, from 0 to 448, which makes 65 merges spread
    // among the plain re-keys and keeps breaking up their runs.
    if (i % 7 == 0) Save(Row("p1", id.c_str(), 2, 10));
  }
  // Re-keyed and merged rows both count: 450 + 2 = 452. The store held 517 rows before, and the 65
  // merges bring it down to the 452 expected below.
  EXPECT_EQ(Run(Db()->MigrateLocalPlayerRecords("p1")), kRows + 2);
  const auto rows = All();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows + 2));
  EXPECT_EQ(rows.at("p1:Z").Progress(), 4);
  EXPECT_EQ(rows.at("p1:Y").Progress(), 5);
  for (int i = 0; i < kRows; ++i) {
    const std::string key = "p1:A" + std::to_string(i);
    ASSERT_TRUE(rows.count(key)) << key;
    // A merged row holds 1 + 2 = 3, a re-keyed one its own 1, so a row handled the wrong way shows
    // in its number.
    EXPECT_EQ(rows.at(key).Progress(), i % 7 == 0 ? 3 : 1) << key;
  }
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
