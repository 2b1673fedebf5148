// [AppDatabase] the base of the app's database files: creators that run once (a throwing one does
// not stop the next), migrations between versions, transactions before and after opening,
// per-account copies and the session switch, reset with the companion files, and row texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/storage/AppDatabase.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::StorageTest;

// A database of one table "kv" (k, v) with a creator that always throws between two that work.
class NotesDatabase : public AppDatabase {
 public:
  // Folder and version come from the test, so two objects can address the same file while asking
  // for different versions, which is how the migration tests raise an existing file.
  explicit NotesDatabase(std::filesystem::path folder, int32_t version = 1) : _folder(std::move(folder)), _version(version) {}
  std::vector<TableCreator> TableCreators() const override {
    return {[](SqliteTransaction& txn) -> engine::Task<bool> {
              // The primary key on k is what makes the Replace in Put overwrite a row instead of
              // adding a second one.
              co_await txn.Execute("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT)");
              co_return true;
            },
            [](SqliteTransaction&) -> engine::Task<bool> { throw std::runtime_error("broken creator"); },
            [](SqliteTransaction& txn) -> engine::Task<bool> {
              co_await txn.Execute("CREATE TABLE other (x INTEGER)");
              co_return true;
            }};
  }
  std::string DbName() const override { return "notes"; }
  int32_t Version() const override { return _version; }
  std::vector<std::shared_ptr<IMigration>> Migrations() const override { return migrations; }
  std::filesystem::path GetDatabaseDir() const override { return _folder; }

  // Public so that a test can fill it between Make and InitDatabase. The entries are taken in
  // order: from version 1, the first leads to 2 and the second to 3.
  std::vector<std::shared_ptr<IMigration>> migrations;

 private:
  std::filesystem::path _folder;
  int32_t _version;
};

// A migration that adds one text column to kv. SQLite rejects a column name the table already has,
// so the same type serves as the failing migration when given "v". The result it returns shows up
// in the END MIGRATE log line.
struct AddColumn : IMigration {
  explicit AddColumn(std::string c, int32_t r = 0) : column(std::move(c)), result(r) {}
  engine::Task<int32_t> Migrate(SqliteTransaction& txn) override {
    co_await txn.Execute("ALTER TABLE kv ADD COLUMN " + column + " TEXT");
    co_return result;
  }
  std::string column;
  int32_t result;
};

class AppDatabaseTest : public StorageTest {
 protected:
  std::shared_ptr<NotesDatabase> Make(int32_t version = 1) {
    // The same path for each call in a test, so a second Make finds the file the first one left.
    return std::make_shared<NotesDatabase>(dir / "app", version);
  }
  static void Put(AppDatabase& db, const std::string& k, const std::string& v) {
    Await(db.RunInTransaction<void>([k, v](SqliteTransaction& txn) -> engine::Task<void> {
      co_await txn.Insert("kv", {{"k", k}, {"v", v}}, std::nullopt, ConflictAlgorithm::Replace);
    }));
  }
  // Asks for the current connection on each call, so after a session switch or a reset it reads
  // the database now in place. Sorting by k lets the tests compare whole lists.
  static std::vector<std::string> Keys(AppDatabase& db) {
    std::vector<std::string> keys;
    for (const QueryRow& row : Await(db.GetDatabase()->Query("kv", {.columns = {"k"}, .orderBy = "k"})))
      keys.push_back(row.Find("k")->ToText());
    return keys;
  }
};

TEST_F(AppDatabaseTest, TheCreatorsRunOnceInOrderAndAThrowingOneDoesNotStopTheNext) {
  auto db = Make();
  // The lambda returns a finished task and never touches the transaction, so the failure can come
  // only from the database not being open yet.
  auto early = db->RunInTransaction<int>([](SqliteTransaction&) { return engine::FromResult(1); });
  EXPECT_EQ(FailureText(early), "Database is not initialized. Call InitDatabase() first.");

  Await(db->InitDatabase());
  EXPECT_TRUE(LoggedStarting("Failed to create table: broken creator"));
  EXPECT_TRUE(Logged("All tables created."));
  EXPECT_TRUE(Logged("InitDatabase dbPath: " + (dir / "app" / "notes.db").string()));
  EXPECT_TRUE(Logged("Database initialization completed."));
  auto tables = Await(db->GetDatabase()->RawQuery("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
  // The creator that throws stands between these two, so finding "other" shows that the list was
  // walked to its end.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].Find("name")->ToText(), "kv");
  EXPECT_EQ(tables[1].Find("name")->ToText(), "other");
  // The version is stamped although one creator failed, so the next opening sees a file at version
  // 1 and not a new one.
  EXPECT_EQ(Await(GetVersion(*db->GetDatabase())), 1);
  // Masking with perms::all drops the set-id and sticky bits. What is left must be exactly 0640: a
  // write bit for the group or any bit for others fails the test.
  EXPECT_EQ(std::filesystem::status(db->GetDatabasePath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);

  Put(*db, "a", "1");
  auto again = Make();
  Await(again->InitDatabase());
  EXPECT_EQ(again->GetDatabase(), db->GetDatabase()) << "one shared connection per file";
  EXPECT_EQ(Keys(*again), std::vector<std::string>{"a"});
}

TEST_F(AppDatabaseTest, MigrationsBringTheFileUpOneVersionAtATime) {
  auto first = Make();
  Await(first->InitDatabase());
  // Connections are shared per file, so the first must be closed for the next InitDatabase to open
  // the file afresh and compare its version.
  Await(first->GetDatabase()->Close());

  auto db = Make(3);
  db->migrations = {std::make_shared<AddColumn>("b"), std::make_shared<AddColumn>("c")};
  Await(db->InitDatabase());
  EXPECT_TRUE(Logged("MIGRATE [1] => [3]"));
  EXPECT_TRUE(Logged("====> BEGIN MIGRATE [1] => [2]"));
  EXPECT_TRUE(Logged("====> END MIGRATE [2] => [3] result: 0"));
  // The insert names both new columns, so it fails unless both migrations really changed the
  // table.
  Await(db->GetDatabase()->Insert("kv", {{"k", "x"}, {"b", "1"}, {"c", "2"}}));
  EXPECT_EQ(Await(GetVersion(*db->GetDatabase())), 3);
}

TEST_F(AppDatabaseTest, AFailingMigrationIsLoggedAndTheFileStillOpens) {
  auto first = Make();
  Await(first->InitDatabase());
  Await(first->GetDatabase()->Close());
  auto db = Make(2);
  db->migrations = {std::make_shared<AddColumn>("v")};  // "v" exists already
  Await(db->InitDatabase());
  // The failed step is logged and not thrown, so the Await above returns normally. Only the start
  // of the line is compared, which leaves SQLite's own wording out of the test.
  EXPECT_TRUE(LoggedStarting("  migrate [1] => [2] error:[DatabaseException(sqlite_error: "));
  EXPECT_TRUE(db->GetDatabase()->IsOpen());
}

TEST_F(AppDatabaseTest, SwitchingSessionsKeepsEachAccountsCopy) {
  auto db = Make();
  Await(db->InitDatabase());
  Put(*db, "device", "mine");

  // From no account: no backup; to an account never seen: an empty table.
  EXPECT_TRUE(Await(db->SwitchSession("", "alice")));
  EXPECT_TRUE(Logged("Restore file not found."));
  EXPECT_FALSE(LoggedStarting("Backing up database to: "));
  EXPECT_TRUE(Keys(*db).empty());
  // Written to the live notes.db. It reaches notes.alice.db only when the next switch leaves
  // alice.
  Put(*db, "alice-key", "1");

  EXPECT_TRUE(Await(db->SwitchSession("alice", "bob")));
  EXPECT_TRUE(std::filesystem::exists(dir / "app" / "notes.alice.db"));
  EXPECT_TRUE(Keys(*db).empty());
  Put(*db, "bob-key", "2");

  // Back: the old values.
  EXPECT_TRUE(Await(db->SwitchSession("bob", "alice")));
  EXPECT_EQ(Keys(*db), std::vector<std::string>{"alice-key"});
  EXPECT_TRUE(std::filesystem::exists(dir / "app" / "notes.bob.db")) << "a copy stays where it is";

  // Equal keys: false, the database untouched.
  const auto open = db->GetDatabase();
  // Forgets the calls recorded so far, so the empty list checked below speaks for the equal-key
  // switch alone.
  api->Clear();
  EXPECT_FALSE(Await(db->SwitchSession("alice", "alice")));
  EXPECT_TRUE(Logged("Switching session with same token [alice]"));
  EXPECT_EQ(db->GetDatabase(), open);
  EXPECT_TRUE(open->IsOpen());
  EXPECT_TRUE(api->Calls().empty());
}

TEST_F(AppDatabaseTest, AnAccountKeyThatCouldLeaveTheFolderNamesItsCopyByItsHash) {
  auto db = Make();
  Await(db->InitDatabase());
  Put(*db, "k", "v");
  const std::string uid = "../../escape/uid";
  Await(db->Backup(uid));
  const std::string hashed = AppDatabase::AccountFileKey(uid);
  // 64 lowercase hex digits, which hold no dot or slash and so cannot form a path.
  EXPECT_EQ(hashed.size(), 64u);
  EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "app" / ("notes." + hashed + ".db")));
  EXPECT_FALSE(std::filesystem::exists(dir / "escape"));
  // A short key of letters, digits, underscore and hyphen is used as it stands. One of 65 letters
  // or an empty one gets another name, so the file name is never left without an account part.
  EXPECT_EQ(AppDatabase::AccountFileKey("Uid_123-x"), "Uid_123-x");
  EXPECT_NE(AppDatabase::AccountFileKey(std::string(65, 'a')), std::string(65, 'a'));
  EXPECT_NE(AppDatabase::AccountFileKey(""), "");
  // The copy restores under the same key.
  EXPECT_TRUE(Await(db->SwitchSession("x", uid)));
  EXPECT_EQ(Keys(*db), std::vector<std::string>{"k"});
}

TEST_F(AppDatabaseTest, ResetDeletesTheFileAndItsCompanionsAndOpensItAnew) {
  auto db = Make();
  Await(db->InitDatabase());
  Put(*db, "k", "v");
  const std::string path = db->GetDatabasePath().string();
  // Planted by hand under the suffix SQLite uses for its rollback journal, so there is a companion
  // file to delete whatever state the connection left behind.
  std::ofstream(path + "-journal") << "x";
  EXPECT_TRUE(Await(db->Reset()));
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  // The query would fail without a kv table, so an empty answer shows both that the old row is
  // gone and that the creators ran again.
  EXPECT_TRUE(Keys(*db).empty());
  EXPECT_TRUE(db->GetDatabase()->IsOpen());
}

TEST_F(AppDatabaseTest, ABackupOfTheOpenDatabaseHoldsItsLatestWrites) {
  auto db = Make();
  Await(db->InitDatabase());
  Put(*db, "fresh", "1");
  Await(db->Backup("copy"));
  // Written after the copy was taken, so Restore must lose it, while "fresh", written just before
  // through the still open connection, must survive.
  Put(*db, "later", "2");
  EXPECT_TRUE(Await(db->Restore("copy")));
  EXPECT_EQ(Keys(*db), std::vector<std::string>{"fresh"});
}

FRAMEWORK_PROCESS_TEST(AppDatabaseRows, FormatRowJoinsThePairsOrSaysEmpty) {
  EXPECT_EQ(AppDatabase::FormatRow(NativeMap{}), "<empty>");
  EXPECT_EQ(AppDatabase::FormatRow(NativeMap{{"a", 1}, {"b", "x"}}), "a=1, b=x");
  // The cells of a row follow the order of the columns: "a" belongs to k and 2.5 to n. The row is
  // one NativeValue inside the outer list, so this answer holds a single row.
  QueryResult rows = QueryResult::FromAnswer(NativeMap{{"columns", NativeList{"k", "n"}}, {"rows", NativeList{NativeValue(NativeList{"a", 2.5})}}});
  EXPECT_EQ(AppDatabase::FormatRow(rows[0]), "k=a, n=2.5");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
