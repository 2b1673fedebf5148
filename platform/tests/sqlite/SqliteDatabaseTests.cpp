// [SqliteDatabase] the SQLite connection the stores stand on: values only through Bind, typed
// columns, a second statement in a text noticed, transactions that roll back unless committed,
// and every failure a SqliteError.
#include "platform/sqlite/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/testing/TempDir.h"

namespace platform::sqlite {
namespace {

// Runs the connection class against a real database file in a folder of its own, with one table
// that every fixture test starts from empty. Tests prepare a statement, bind values, step it and
// read columns; transactions and failures are checked by what is left in the table and by the
// thrown text. The rebuild test stands apart from the fixture, since it must close the database,
// damage its file and open it again.
class SqliteDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.ExecFixed("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, x REAL, blob BLOB)");
  }
  // COUNT(*) yields exactly one row even for an empty table, so a single Step is enough and its
  // result needs no check.
  int64_t Count() {
    SqliteStatement count = db.Prepare("SELECT COUNT(*) FROM t");
    count.Step();
    return count.ColumnInt64(0);
  }
  // The order matters: the folder must exist before `db` opens its file, and the connection closes
  // before the folder is removed.
  engine::TempDir dir{"sqlite-database-test"};
  SqliteDatabase db{dir / "test.db"};
};

TEST_F(SqliteDatabaseTest, BoundValuesRoundTripWithTheirKindsAndTextIsNeverSql) {
  // Pasted into the SQL this text would end the literal and drop the table; bound, it must come
  // back unchanged.
  const std::string hostile = "x'); DROP TABLE t; --";
  SqliteStatement insert = db.Prepare("INSERT INTO t (k, n, x) VALUES (?, ?, ?)");
  EXPECT_EQ(insert.ParameterCount(), 3);
  // Parameters count from 1, columns further down from 0. 1 << 40 does not fit in 32 bits, so a
  // narrowed value would show.
  insert.Bind(1, hostile).Bind(2, std::int64_t{1} << 40).Bind(3, 2.5);
  // Step tells whether there is a row to read; an insert has none, so false here means done, not
  // failed.
  EXPECT_FALSE(insert.Step());
  EXPECT_EQ(db.Changes(), 1);
  EXPECT_EQ(db.LastInsertRowid(), 1);
  // SQLite refuses to bind to a statement that has been stepped and not reset.
  insert.Reset();
  insert.Bind(1, "second").BindNull(2).BindNull(3);
  insert.Step();

  SqliteStatement select = db.Prepare("SELECT k, n, x, blob FROM t ORDER BY rowid");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), hostile);
  EXPECT_EQ(select.ColumnInt64(1), std::int64_t{1} << 40);
  EXPECT_EQ(select.ColumnDouble(2), 2.5);
  EXPECT_EQ(select.ColumnType(0), SqliteStatement::ColumnKind::Text);
  EXPECT_EQ(select.ColumnType(1), SqliteStatement::ColumnKind::Integer);
  EXPECT_EQ(select.ColumnType(2), SqliteStatement::ColumnKind::Float);
  EXPECT_EQ(select.ColumnName(3), "blob");
  EXPECT_EQ(select.ColumnCount(), 4);
  ASSERT_TRUE(select.Step());
  EXPECT_TRUE(select.ColumnIsNull(1));
  EXPECT_EQ(select.ColumnType(2), SqliteStatement::ColumnKind::Null);
  // Neither insert names the blob column, so it is null; ColumnIsNull or ColumnType is what tells
  // null from an empty text.
  EXPECT_EQ(select.ColumnText(3), "") << "null text reads empty";
  EXPECT_FALSE(select.Step());
  EXPECT_EQ(Count(), 2) << "the table is still there";
}

TEST_F(SqliteDatabaseTest, ASecondStatementInATextIsNoticedAlsoAfterAMove) {
  // A closing semicolon with blanks or a line break after it is no second statement; only further
  // SQL counts as a tail.
  const struct {
    const char* sql;
    bool tail;
  } cases[] = {{"SELECT 1", false}, {"SELECT 1;  \n", false}, {"SELECT 1; DELETE FROM t", true}};
  for (const auto& c : cases) {
    SqliteStatement statement = db.Prepare(c.sql);
    EXPECT_EQ(statement.HasTail(), c.tail) << c.sql;
    // The moved-to statement must answer for the tail itself, since the source can no longer be
    // asked.
    SqliteStatement moved(std::move(statement));
    EXPECT_EQ(moved.HasTail(), c.tail) << c.sql;
  }
}

TEST_F(SqliteDatabaseTest, ATransactionRollsBackUnlessCommitted) {
  {
    // No Commit before the closing brace, so leaving the scope undoes the insert.
    SqliteDatabase::Transaction left(db);
    EXPECT_TRUE(db.InTransaction());
    db.ExecFixed("INSERT INTO t (k) VALUES ('lost')");
  }
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Count(), 0);
  {
    SqliteDatabase::Transaction kept(db);
    db.ExecFixed("INSERT INTO t (k) VALUES ('kept')");
    // After this, leaving the scope has nothing to roll back and the row stays.
    kept.Commit();
  }
  EXPECT_EQ(Count(), 1);
  // Another connection sees what was committed.
  SqliteDatabase reader((dir / "test.db").string(), {.readOnly = true});
  SqliteStatement count = reader.Prepare("SELECT k FROM t");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnText(0), "kept");
}

TEST_F(SqliteDatabaseTest, FailuresAreSqliteErrorsNamingTheStepAndTheCause) {
  // `words` is a part of the message: the step that failed ("prepare: ", "open: ") or the cause
  // SQLite gives.
  const struct {
    const char* what;
    std::function<void()> run;
    const char* words;
  } cases[] = {
      {"bad SQL", [&] { db.Prepare("SELEKT 1"); }, "prepare: "},
      {"no statement", [&] { db.Prepare("  "); }, "no statement"},
      {"a broken constraint",
       [&] {
         // The first insert succeeds; the second one breaks the primary key on the same 'a'.
         db.ExecFixed("INSERT INTO t (k) VALUES ('a')");
         db.Prepare("INSERT INTO t (k) VALUES ('a')").Step();
       },
       "step: UNIQUE constraint failed"},
      {"a read-only open of a missing file",
       [&] { SqliteDatabase((dir / "missing.db").string(), {.readOnly = true}); }, "open: "},
      {"a write through a read-only connection",
       [&] { SqliteDatabase((dir / "test.db").string(), {.readOnly = true}).ExecFixed("DELETE FROM t"); },
       "readonly"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only SqliteError is caught, so another exception type fails the test, as does a case that
    // throws nothing.
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const SqliteError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.db")) << "a read-only open makes no file";
}

// A store that can start over: a sound file keeps its rows; a file that is no database, one cut
// short or one with a damaged page is moved aside whole with its WAL, named in a warning with what
// is lost, and a new empty database takes its place.
TEST(SqliteRebuildTest, ADamagedFileIsKeptAsideWithALineAndReplacedByANewDatabase) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;  // none: left sound
  };
  // Opened for reading and writing together, because writing alone would cut the file to nothing;
  // the bytes around the patch stay as they were.
  auto overwrite = [](const std::filesystem::path& file, std::uintmax_t at, std::string_view bytes) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  // The 64 bytes at 0 destroy the file header. The damaged page keeps it: with 4096-byte pages,
  // offset 4096 + 8 = 4104 lies in the second page, so the damage is not in the file's first
  // bytes.
  const std::vector<Case> cases = {
      {"sound", nullptr},
      {"no database", [&](const std::filesystem::path& f) { overwrite(f, 0, std::string(64, 'x')); }},
      {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 3); }},
      {"damaged page", [&](const std::filesystem::path& f) { overwrite(f, 4096 + 8, std::string(200, '\xff')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TempDir dir{"sqlite-rebuild-test"};
    const auto file = dir / "store.db";
    {
      // The inner block closes the connection before the file is damaged.
      SqliteDatabase db{file};
      // In this mode committed rows are in the main file and not in a WAL, so damage to that file
      // reaches them.
      db.ExecFixed("PRAGMA journal_mode=DELETE");
      db.ExecFixed("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
      SqliteDatabase::Transaction transaction(db);
      // 200 rows of 100 letters are at least 20000 bytes, enough to fill several pages. The letter
      // goes round the alphabet: row 27 is made of 'b'.
      for (int i = 0; i < 200; ++i) db.Prepare("INSERT INTO t (v) VALUES (?)").Bind(1, std::string(100, 'a' + i % 26)).Step();
      transaction.Commit();
    }
    if (c.damage) c.damage(file);
    engine::LogCapture log;
    // The second argument says what is lost and ends up in the warning checked below.
    auto db = SqliteDatabase::OpenOrRebuild(file, "every row it held");
    ASSERT_TRUE(db);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      aside += entry.path().filename().string().rfind("store.db.corrupt-", 0) == 0;
    // The sound file must pass through untouched: its rows kept, nothing moved aside, no warning.
    if (!c.damage) {
      auto count = db->Prepare("SELECT COUNT(*) FROM t");
      ASSERT_TRUE(count.Step());
      EXPECT_EQ(count.ColumnInt64(0), 200);
      EXPECT_EQ(aside, 0);
      EXPECT_FALSE(log.Contains("is damaged"));
      // The table still exists here, so the CREATE TABLE below would fail.
      continue;
    }
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file.string() + " is damaged"));
    EXPECT_TRUE(log.Contains("every row it held is lost"));
    // Creating `t` again works only in a database without the old table, and the insert shows that
    // the new one can be written.
    db->ExecFixed("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)");
    db->Prepare("INSERT INTO t (v) VALUES ('new')").Step();
  }
}

}  // namespace
}  // namespace platform::sqlite
