// [SqliteDatabase] the bridge's databases over the real plug-in: opening once per path, the
// versioned open sequence with its hooks and its argument errors, the downgrade that makes the
// file anew, transactions (one BEGIN, COMMIT or ROLLBACK always, closed for good), statements and
// their errors, closing and deleting with the companion files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/TempDir.h"
#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/tests/core/storage/StorageTestSupport.h"

namespace mavo::sdk::framework::storage {
namespace {

using testing::FailureOf;
using testing::StorageTest;

// These tests drive the SQLite bridge against real files in the test's folder and watch it from
// two sides. The api object records the calls and statements sent to the native side, while
// queries, hooks and file checks show their effect. Most tests open a database with Versioned, run
// statements or transactions, and then compare the recorded order. Because opening sends
// statements too, tests that compare an exact list either clear the record first or count the
// opening in.
class SqliteDatabaseTest : public StorageTest {
 protected:
  std::shared_ptr<SqliteDatabase> Open(const std::string& path, OpenDatabaseOptions options) {
    return Await(Sqlite::OpenDatabase(path, std::move(options)));
  }
  static OpenDatabaseOptions Versioned(int32_t version, std::vector<std::string>* hooks = nullptr) {
    OpenDatabaseOptions options;
    options.Version = version;
    options.SingleInstance = true;
    // The hook captures the caller's vector by pointer, so the vector must outlive the open; null
    // means nothing is recorded. The table made here is the one that later tests insert into.
    options.OnCreate = [hooks](SqliteDatabase& db, int32_t v) -> engine::Task<void> {
      if (hooks) hooks->push_back("create " + std::to_string(v));
      co_await db.Execute("CREATE TABLE IF NOT EXISTS t (k TEXT PRIMARY KEY, v INTEGER)");
    };
    // The upgrade changes no table and just notes the range, so a test can tell from the notes
    // which hook ran.
    options.OnUpgrade = [hooks](SqliteDatabase&, int32_t from, int32_t to) -> engine::Task<void> {
      if (hooks) hooks->push_back("upgrade " + std::to_string(from) + "->" + std::to_string(to));
      co_return;
    };
    return options;
  }
  static int32_t FileVersion(SqliteDatabase& db) { return Await(GetVersion(db)); }
};

TEST_F(SqliteDatabaseTest, OneObjectAndOneOpenPerPathWithSingleInstanceAndANewConnectionAfterClose) {
  const std::string path = (dir / "a.db").string();
  auto first = Open(path, Versioned(1));
  auto second = Open(path, Versioned(1));
  // Comparing the shared pointers checks identity: the second open must hand back the same object
  // and not an equal one.
  EXPECT_EQ(first, second);
  EXPECT_EQ(api->Count("openDatabase"), 1);
  EXPECT_TRUE(first->IsOpen());

  // The path is already open as a shared database here, and that must not be handed to a caller
  // who asked for a connection of its own.
  OpenDatabaseOptions apart = Versioned(1);
  apart.SingleInstance = false;
  auto third = Open(path, apart);
  EXPECT_NE(third, first) << "without single instance each open is its own";

  Await(first->Close());
  EXPECT_FALSE(first->IsOpen());
  // Closing also drops the native id, so the closed object can no longer address a connection.
  EXPECT_FALSE(first->Id());
  auto reopened = Open(path, Versioned(1));
  // A closed shared database must leave the factory's bookkeeping, or this open would return the
  // dead object.
  EXPECT_NE(reopened, first);
  EXPECT_TRUE(reopened->IsOpen());
}

TEST_F(SqliteDatabaseTest, RelativePathsLieInTheDatabasesFolder) {
  auto db = Open("rel.db", Versioned(1));
  EXPECT_EQ(db->Path(), (dir / "databases" / "rel.db").string());
  EXPECT_TRUE(std::filesystem::exists(dir / "databases" / "rel.db"));
  // The in-memory name is not a file name, so it must not be joined to the databases folder as
  // rel.db was.
  EXPECT_EQ(Sqlite::DatabaseFactory().ResolvePath(":memory:"), ":memory:");
  EXPECT_TRUE(Sqlite::IsInMemoryDatabasePath(":memory:"));
}

// A database folder linked out of the data folder, or a FIFO in a journal's place, took the
// player's data elsewhere or hung the open: such entries are moved aside before the open.
TEST_F(SqliteDatabaseTest, ADatabaseOpensInsideTheDataFolderWhateverItsPathHolds) {
  engine::TempDir outside{"storage-test-outside"};
  std::filesystem::create_symlink(outside.Path(), dir / "app");
  auto db = Open((dir / "app" / "a.db").string(), Versioned(1));
  // symlink_status does not follow links, so this holds only if "app" is now a real directory; a
  // plain status call would accept the link as well.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(dir / "app")));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "app" / "a.db")));
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path())) << "written outside the data folder";
  Await(db->Close());

  std::filesystem::create_directories(dir / "databases");
  // The FIFO sits where SQLite would look for the rollback journal of b.db. Opening a FIFO can
  // block until its other end is opened, so an open that touched it might not return.
  ASSERT_EQ(::mkfifo((dir / "databases" / "b.db-journal").c_str(), 0600), 0);
  auto other = Open("b.db", Versioned(1));
  EXPECT_TRUE(other->IsOpen());
  EXPECT_FALSE(std::filesystem::is_fifo(std::filesystem::symlink_status(dir / "databases" / "b.db-journal")));
}

TEST_F(SqliteDatabaseTest, OptionErrorsFailBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    OpenDatabaseOptions options;
    const char* error;
  };
  // One lambda serves both the upgrade and the downgrade case, as the two hooks have the same
  // signature.
  auto hook = [](SqliteDatabase&, int32_t, int32_t) { return engine::CompletedTask(); };
  std::vector<Case> cases;
  // Every case starts from default options, which name no version, and then sets one field.
  // Version 0 is refused on its own because SQLite reports 0 for a file whose version was never
  // set.
  cases.push_back({"version 0", {}, "Version cannot be set to 0 in OpenDatabase"});
  cases.back().options.Version = 0;
  cases.push_back({"create", {}, "OnCreate must be null if no version is specified"});
  cases.back().options.OnCreate = [](SqliteDatabase&, int32_t) { return engine::CompletedTask(); };
  cases.push_back({"upgrade", {}, "OnUpgrade must be null if no version is specified"});
  cases.back().options.OnUpgrade = hook;
  cases.push_back({"downgrade", {}, "OnDowngrade must be null if no version is specified"});
  cases.back().options.OnDowngrade = hook;
  for (auto& c : cases) {
    // The error arrives through the task and not from the call itself, so callers meet it when
    // they await. The same task is examined twice, for its text and for its type.
    auto task = Sqlite::OpenDatabase((dir / "x.db").string(), c.options);
    EXPECT_EQ(FailureText(task), c.error) << c.name;
    EXPECT_TRUE(FailureOf<std::invalid_argument>(task)) << c.name;
  }
  // An empty call record shows the options are checked before the native side is asked, so a bad
  // call leaves no file behind.
  EXPECT_TRUE(api->Calls().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "x.db"));
}

TEST_F(SqliteDatabaseTest, TheOpenSequenceCreatesUpgradesAndRecordsTheVersionInOneExclusiveTransaction) {
  const std::string path = (dir / "v.db").string();
  std::vector<std::string> hooks;
  OpenDatabaseOptions options = Versioned(1, &hooks);
  options.OnConfigure = [&hooks](SqliteDatabase&) -> engine::Task<void> {
    hooks.push_back("configure");
    co_return;
  };
  options.OnOpen = [&hooks](SqliteDatabase&) -> engine::Task<void> {
    hooks.push_back("open");
    co_return;
  };
  auto db = Open(path, options);
  // A new file has version 0, which leads to OnCreate and not to an upgrade from 0 to 1.
  // OnConfigure comes before it and OnOpen last.
  EXPECT_EQ(hooks, (std::vector<std::string>{"configure", "create 1", "open"}));
  EXPECT_EQ(FileVersion(*db), 1);
  EXPECT_EQ(api->Statements(),
            (std::vector<std::string>{"PRAGMA user_version", "BEGIN EXCLUSIVE", "PRAGMA user_version",
                                      "CREATE TABLE IF NOT EXISTS t (k TEXT PRIMARY KEY, v INTEGER)",
                                      "PRAGMA user_version = 1", "COMMIT", "PRAGMA user_version"}));
  // The hooks' statements carried the open transaction's id.
  const auto calls = api->Calls();
  // Index 0 is the openDatabase call, 1 the first version read, 2 BEGIN, 3 the second read and 4
  // the CREATE TABLE from the hook.
  EXPECT_TRUE(calls[4].Arguments.Find("transactionId"));
  EXPECT_FALSE(calls[2].Arguments.Find("transactionId")) << "BEGIN carries no transaction id";
  EXPECT_EQ(*calls[2].Arguments.Find("inTransactionChange"), NativeValue(true));
  EXPECT_TRUE(Logged("Opened database with Version: 1"));
  EXPECT_TRUE(Logged("0 => 1"));
  EXPECT_TRUE(LoggedStarting("Opened database with id: "));
  Await(db->Close());

  hooks.clear();
  db = Open(path, Versioned(3, &hooks));
  // The hook runs once for the whole range, 1 to 3, and not once per version; a real upgrade hook
  // has to cover the steps between.
  EXPECT_EQ(hooks, (std::vector<std::string>{"upgrade 1->3"}));
  EXPECT_EQ(FileVersion(*db), 3);
}

TEST_F(SqliteDatabaseTest, AHigherFileVersionWithoutADowngradeHookIsDeletedAndCreatedAnew) {
  const std::string path = (dir / "d.db").string();
  auto db = Open(path, Versioned(5));
  Await(db->Execute("INSERT INTO t VALUES ('kept?', 1)"));
  Await(db->Close());

  std::vector<std::string> hooks;
  db = Open(path, Versioned(2, &hooks));
  // The deleted file starts again at version 0, so OnCreate runs with 2 and no upgrade is
  // reported.
  EXPECT_EQ(hooks, (std::vector<std::string>{"create 2"}));
  EXPECT_TRUE(Logged("Deleting database for downgrade"));
  EXPECT_EQ(FileVersion(*db), 2);
  EXPECT_TRUE(Await(db->RawQuery("SELECT * FROM t")).empty()) << "the file was made anew";
  // This row is the witness for the last part of the test, where the file must survive its
  // downgrade.
  Await(db->Execute("INSERT INTO t VALUES ('new', 2)"));
  EXPECT_EQ(Await(db->RawQuery("SELECT * FROM t")).size(), 1u);

  // A given downgrade hook runs instead.
  Await(db->Close());
  std::vector<std::string> downgrades;
  OpenDatabaseOptions own = Versioned(1);
  own.OnDowngrade = [&downgrades](SqliteDatabase&, int32_t from, int32_t to) -> engine::Task<void> {
    downgrades.push_back(std::to_string(from) + "->" + std::to_string(to));
    co_return;
  };
  db = Open(path, own);
  EXPECT_EQ(downgrades, (std::vector<std::string>{"2->1"}));
  // The row written at version 2 is still there, so a given hook replaces the deletion and takes
  // over the care of the data.
  EXPECT_EQ(Await(db->RawQuery("SELECT * FROM t")).size(), 1u);
}

TEST_F(SqliteDatabaseTest, AFailingHookClosesTheConnectionAndFailsTheOpen) {
  OpenDatabaseOptions options = Versioned(1);
  // The hook creates its table first and throws afterwards, so there is something for the rollback
  // to undo.
  options.OnCreate = [](SqliteDatabase& db, int32_t) -> engine::Task<void> {
    co_await db.Execute("CREATE TABLE t (k TEXT)");
    throw std::runtime_error("creator broke");
  };
  auto task = Sqlite::OpenDatabase((dir / "f.db").string(), options);
  EXPECT_EQ(FailureText(task), "creator broke");
  EXPECT_TRUE(Logged("Error creator broke during open, closing..."));
  // A failed open must give back its native connection, because the caller receives no database to
  // close.
  EXPECT_EQ(api->Count("closeDatabase"), 1);
  EXPECT_EQ(api->Statements().back(), "ROLLBACK");

  // Nothing was kept: the next open runs the creation again.
  auto db = Open((dir / "f.db").string(), Versioned(1));
  // Had the failed open left version 1 or its table behind, creation would not start from an empty
  // file here.
  EXPECT_EQ(FileVersion(*db), 1);
}

TEST_F(SqliteDatabaseTest, ATransactionInsideATransactionSendsOneBeginAndCommitsOnce) {
  auto db = Open((dir / "n.db").string(), Versioned(1));
  // The open has sent its own statements; clearing them lets the list below begin at BEGIN.
  api->Clear();
  const int result = Await(db->Transaction<int>([](SqliteTransaction& txn) -> engine::Task<int> {
    co_await txn.Insert("t", {{"k", "a"}, {"v", 1}});
    // The inner call joins the running transaction and sends no BEGIN of its own, which SQLite
    // would refuse inside another. Its result 2 goes back to the outer action, which adds 1 and
    // gives 3.
    const int inner = co_await txn.Transaction<int>([](SqliteTransaction& same) -> engine::Task<int> {
      co_await same.Insert("t", {{"k", "b"}, {"v", 2}});
      co_return 2;
    });
    co_return inner + 1;
  }));
  EXPECT_EQ(result, 3);
  EXPECT_EQ(api->Statements(), (std::vector<std::string>{"BEGIN IMMEDIATE", "INSERT INTO t (k, v) VALUES (?, ?)",
                                                         "INSERT INTO t (k, v) VALUES (?, ?)", "COMMIT"}));
  EXPECT_EQ(Await(db->RawQuery("SELECT * FROM t")).size(), 2u);
  EXPECT_FALSE(db->InTransaction());
}

TEST_F(SqliteDatabaseTest, AFailingActionRollsBackAndItsTransactionStaysClosed) {
  auto db = Open((dir / "r.db").string(), Versioned(1));
  std::shared_ptr<SqliteTransaction> kept;
  auto failed = db->Transaction<void>([&kept](SqliteTransaction& txn) -> engine::Task<void> {
    // Keeping a shared pointer lets the transaction object outlive its action, so that its use
    // after the end can be tested.
    kept = txn.shared_from_this();
    co_await txn.Insert("t", {{"k", "gone"}, {"v", 1}});
    throw std::runtime_error("action broke");
  });
  // The caller gets the action's own error, not one about the rollback.
  EXPECT_EQ(FailureText(failed), "action broke");
  EXPECT_EQ(api->Statements().back(), "ROLLBACK");
  EXPECT_TRUE(Await(db->RawQuery("SELECT * FROM t")).empty());

  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Closed(), std::optional<bool>(true));
  // The late statement must fail on the closed transaction; sent on regardless, it would run
  // outside any transaction and delete rows for good.
  auto late = kept->Execute("DELETE FROM t");
  EXPECT_EQ(FailureText(late), "DatabaseException(error transaction_closed)");
  auto error = FailureOf<SqliteDatabaseException>(late);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->IsTransactionClosed());

  // The permit came back: the next transaction runs.
  Await(db->Transaction<void>([](SqliteTransaction& txn) -> engine::Task<void> {
    co_await txn.Insert("t", {{"k", "next"}, {"v", 2}});
  }, true));
  // The last three statements are BEGIN, INSERT and COMMIT, so size minus 3 is the BEGIN. The true
  // passed above asks for EXCLUSIVE where the default is IMMEDIATE.
  EXPECT_EQ(api->Statements()[api->Statements().size() - 3], "BEGIN EXCLUSIVE");
}

TEST_F(SqliteDatabaseTest, TransactionsOfOneDatabaseRunOneAfterTheOther) {
  auto db = Open((dir / "s.db").string(), Versioned(1));
  std::vector<engine::Task<void>> tasks;
  // The eight transactions are started without awaiting in between, so they compete for the
  // database.
  for (int i = 0; i < 8; ++i) {
    tasks.push_back(db->Transaction<void>([i](SqliteTransaction& txn) -> engine::Task<void> {
      // Reading the count and inserting it are two awaited steps. If two transactions overlapped
      // here, both could read the same number and store it twice.
      QueryResult rows = co_await txn.RawQuery("SELECT COUNT(*) AS n FROM t");
      const int64_t n = *rows[0].Find("n")->If<int64_t>();
      co_await txn.Insert("t", {{"k", "k" + std::to_string(i)}, {"v", n}});
    }));
  }
  for (auto& task : tasks) Await(task);
  QueryResult rows = Await(db->Query("t", {.columns = {"v"}, .orderBy = "v"}));
  ASSERT_EQ(rows.size(), 8u);
  // Run one by one, the transactions see 0, 1, 2 and so on up to 7 rows, so the sorted values
  // equal their positions. Which transaction got which number is not checked.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(*rows[i].Find("v"), NativeValue(int64_t(i)));
}

TEST_F(SqliteDatabaseTest, StatementsAnswerRowIdsCountsAndRowsAndErrorsNameTheStatementNotItsArguments) {
  auto db = Open((dir / "q.db").string(), Versioned(1));
  EXPECT_EQ(Await(db->Insert("t", {{"k", "a"}, {"v", 1}})), 1);
  // The key "a" is taken, so REPLACE removes the old row and inserts a new one, which gets row id
  // 2.
  EXPECT_EQ(Await(db->Insert("t", {{"k", "a"}, {"v", 7}}, std::nullopt, ConflictAlgorithm::Replace)), 2);
  EXPECT_EQ(Await(db->Insert("t", {{"k", "a"}, {"v", 8}}, std::nullopt, ConflictAlgorithm::Ignore)), 0) << "no row went in";
  EXPECT_EQ(Await(db->Update("t", {{"v", 9}}, "k = ?", {"a"})), 1);
  // No match is not an error: the answer is a count of 0, and the caller has to check it.
  EXPECT_EQ(Await(db->Update("t", {{"v", 9}}, "k = ?", {"none"})), 0);
  QueryResult rows = Await(db->Query("t", {.where = "k = ?", .whereArgs = {"a"}}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(*rows[0].Find("v"), NativeValue(int64_t{9}));
  EXPECT_EQ(rows[0].Columns(), (std::vector<std::string>{"k", "v"}));
  EXPECT_EQ(Await(db->Delete("t", "k = ?", {"a"})), 1);
  // The delete before this one took the last row, so 0 is expected.
  EXPECT_EQ(Await(db->RawDelete("DELETE FROM t")), 0);

  auto failed = db->RawQuery("SELECT * FROM missing WHERE k = ?", {"secret-value"});
  const std::string text = FailureText(failed);
  EXPECT_EQ(text.rfind("DatabaseException(sqlite_error: ", 0), 0u) << text;
  EXPECT_NE(text.find(" sql 'SELECT * FROM missing WHERE k = ?'"), std::string::npos) << text;
  // The statement appears in the error with its question mark, but the bound value must not, since
  // error texts tend to end up in logs.
  EXPECT_EQ(text.find("secret-value"), std::string::npos);
  auto error = FailureOf<SqliteDatabaseException>(failed);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error->Result().Find("code"), NativeValue("sqlite_error"));

  // An error from building the statement also comes through the task, so callers handle it in the
  // same place as one from SQLite.
  auto unbuildable = db->Query("t", {.having = "n > 1"});
  EXPECT_EQ(FailureText(unbuildable), "HAVING clauses are only permitted when using a groupBy clause");
}

TEST_F(SqliteDatabaseTest, DeletingRemovesTheFileAndItsCompanionsAndClosesTheSharedDatabase) {
  const std::string path = (dir / "del.db").string();
  auto db = Open(path, Versioned(1));
  // The companions are made by hand, as SQLite may not have left any at this point; deletion must
  // find them by name.
  for (const char* suffix : {"-journal", "-shm", "-wal"}) std::ofstream(path + suffix) << "x";
  Await(Sqlite::DeleteDatabase(path));
  // Deletion was given just the path, yet the shared object open on it is closed too, so nobody
  // goes on writing to a removed file.
  EXPECT_FALSE(db->IsOpen());
  for (const char* suffix : {"", "-journal", "-shm", "-wal"}) EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
  auto fresh = Open(path, Versioned(1));
  EXPECT_NE(fresh, db);
  EXPECT_TRUE(Await(fresh->RawQuery("SELECT * FROM t")).empty());
}

TEST_F(SqliteDatabaseTest, AConnectionTheNativeSideKeptInsideATransactionIsRolledBackFirst) {
  const std::string path = (dir / "rec.db").string();
  auto db = Open(path, Versioned(1));
  // Two signals steer the overlap: "inserted" tells the test that the row is in, and "hold" keeps
  // the action, and with it the transaction, open until the test lets go.
  engine::TaskCompletionSource<void> inserted, hold;
  auto pending = db->Transaction<void>([&](SqliteTransaction& txn) -> engine::Task<void> {
    co_await txn.Execute("INSERT INTO t VALUES ('left', 1)");
    inserted.TrySetResult();
    co_await hold.GetTask();
  });
  // Without this wait the second open could come before BEGIN or the insert, and there would be
  // nothing to roll back.
  Await(inserted.GetTask());

  // A second factory knows nothing of the first one's connection; the plug-in hands it back.
  SqliteDatabaseFactory other;
  other.SetApi(api);
  api->Clear();
  // No version is set, so the open sends no version statements and the rollback is the call right
  // after openDatabase.
  OpenDatabaseOptions plain;
  plain.SingleInstance = true;
  auto again = Await(other.OpenDatabase(path, plain));
  // Equal ids show that both factories now hold the same native connection, not two connections to
  // one file.
  EXPECT_EQ(again->Id(), db->Id());
  const auto calls = api->Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[1].Method, "execute");
  // The second factory does not know the id of the transaction it found, so it sends -1 in its
  // place.
  EXPECT_EQ(calls[1].Arguments,
            NativeValue(NativeMap{{"sql", "ROLLBACK"}, {"id", *db->Id()}, {"transactionId", int32_t{-1}}, {"inTransaction", false}}));
  EXPECT_TRUE(Await(again->RawQuery("SELECT * FROM t")).empty()) << "the left-over insert was rolled back";
  // The first action ends only now, after its transaction was rolled back from outside. Its COMMIT
  // fails, but that is logged and not thrown, so awaiting "pending" succeeds.
  hold.TrySetResult();
  Await(pending);
  EXPECT_TRUE(LoggedStarting("EndTransaction failed: ")) << "its COMMIT finds the transaction gone";
}

TEST_F(SqliteDatabaseTest, VersionsOfAnyOtherExecutorAreAnError) {
  // This executor is neither a database nor a transaction; its Database throws, so the expected
  // text also shows that GetVersion did not report that error instead.
  struct Other : SqliteExecutor {
    SqliteDatabase& Database() override { throw std::logic_error("none"); }
    SqliteTransaction* Txn() override { return nullptr; }
  } other;
  EXPECT_EQ(FailureText(GetVersion(other)), "Invalid executor type");
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
