/*
 * Wraps the SQLite C interface so that destructors free the handles and failing calls become
 * SqliteError. A database opens one connection, with the write-ahead log where asked, and prepares
 * statements on it; a statement is then bound, stepped row by row and read by column. Statements
 * keep a plain pointer to the connection for their error texts, so the database object has to
 * outlive them. A separate path checks a file for damage before the real open and moves it aside
 * so that a new one can take its place.
 */
#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"

namespace platform::sqlite {

namespace {
// sqlite3_errmsg describes the connection's latest call, so this has to run before anything else
// uses the connection.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : _db(db) {
  const char* tail = nullptr;
  // The length is passed, so the text needs no terminating zero. On failure SQLite leaves _stmt
  // null, so nothing leaks although the destructor does not run.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, &tail) != SQLITE_OK) {
    Fail(db, "prepare");
  }
  // Blank or comment-only text prepares without an error but yields no statement.
  if (!_stmt) throw SqliteError("prepare: no statement in the text");
  for (const char* end = sql.data() + sql.size(); tail && tail < end; ++tail) {
    // "SELECT 1; " leaves only a blank and sets nothing; "SELECT 1; SELECT 2" stops at the second
    // S and sets the flag.
    if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';') {
      _hasTail = true;
      break;
    }
  }
}

SqliteStatement::~SqliteStatement() {
  if (_stmt) sqlite3_finalize(_stmt);
}

// The source is left with a null statement, so only one of the two objects finalizes it.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _db(other._db), _stmt(std::exchange(other._stmt, nullptr)), _hasTail(other._hasTail) {}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
  // away before Step.
  if (sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(_db, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  if (sqlite3_bind_double(_stmt, index, value) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

int SqliteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(_stmt); }

SqliteStatement& SqliteStatement::BindNull(int index) {
  if (sqlite3_bind_null(_stmt, index) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(_db, "step");
}

void SqliteStatement::Reset() {
  // The result is ignored because it only repeats the error of the last step. Resetting keeps the
  // bound values, hence the separate clearing, after which parameters read as NULL.
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
}

std::string SqliteStatement::ColumnText(int column) const {
  // The text is fetched before its byte count, since the fetch may convert the value and change
  // its size. NULL and empty text both give "".
  const auto* text = sqlite3_column_text(_stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)));
}

std::string_view SqliteStatement::ColumnTextView(int column) const {
  const auto* text = sqlite3_column_text(_stmt, column);
  if (!text) return {};
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)));
}

std::int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(_stmt, column); }

bool SqliteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(_stmt, column); }

SqliteStatement::ColumnKind SqliteStatement::ColumnType(int column) const {
  switch (sqlite3_column_type(_stmt, column)) {
    case SQLITE_INTEGER: return ColumnKind::Integer;
    case SQLITE_FLOAT: return ColumnKind::Float;
    case SQLITE_TEXT: return ColumnKind::Text;
    case SQLITE_BLOB: return ColumnKind::Blob;
    default: return ColumnKind::Null;
  }
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(_stmt); }

std::string SqliteStatement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(_stmt, column);
  return name ? std::string(name) : std::string();
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
  Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, true);
}

SqliteDatabase::SqliteDatabase(const std::string& path, OpenOptions options) {
  // Read-only leaves out the create flag, so a missing file is an error there.
  const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    (options.oneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX);
  Open(path, flags, !options.readOnly && path != ":memory:");
}

void SqliteDatabase::Open(const std::string& path, int flags, bool wal) {
  if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    // The message lives in the handle, which SQLite usually hands out even when opening fails; it
    // is copied before the close.
    std::string message = std::string("open: ") + (_db ? sqlite3_errmsg(_db) : "out of memory");
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    throw SqliteError(message);
  }
  sqlite3_busy_timeout(_db, 5000);
  if (!wal) return;
  try {
    ExecFixed("PRAGMA journal_mode=WAL");
    ExecFixed("PRAGMA synchronous=NORMAL");
  } catch (...) {
    // Open runs inside a constructor; when it throws, the destructor is not called and the handle
    // must be closed here.
    sqlite3_close(_db);
    _db = nullptr;
    throw;
  }
}

namespace {

// What SQLite finds wrong with the file ("" when it reads as sound). Only a file SQLite calls no
// database or corrupt counts: a busy or locked one, or one it cannot open at all, is left to the
// caller's open, never moved on a guess.
std::string Damage(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string why;
  // Without the create flag the check cannot make a file. SQLite reads the content lazily, so
  // damage often shows only in the statement below.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      // One row is enough: a sound file answers the single row "ok", otherwise the first row
      // already names a problem.
      rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!answer || std::string_view(answer) != "ok") why = answer ? answer : "no answer to the integrity check";
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(check);
  }
  // The low byte is the primary code: the extended code 267 (SQLITE_CORRUPT_VTAB) & 0xff gives 11,
  // SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  if (why.empty() && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT))
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  return why;
}

// Moves the damaged file and its WAL aside, drops the WAL's index and says so.
void KeepDamagedAside(const std::filesystem::path& file, const std::string& why, std::string_view lost) {
  std::string kept;
  // The WAL may hold committed pages that the main file lacks, so it is kept along with it.
  for (const char* suffix : {"", "-wal"}) {
    const std::filesystem::path part = file.string() + suffix;
    std::error_code code;
    if (!std::filesystem::exists(std::filesystem::symlink_status(part, code))) continue;
    std::string error;
    const auto copy = engine::FileSystem::KeepAside(part, /*move=*/true, 3, &error);
    if (!copy) throw SqliteError("cannot set the damaged " + part.string() + " aside: " + error);
    kept += (kept.empty() ? "" : ", ") + copy->string();
  }
  std::error_code code;
  std::filesystem::remove(file.string() + "-shm", code);  // the WAL's index, rebuilt from nothing
  engine::Log::Warning("sqlite: " + file.string() + " is damaged (" + why + "); kept as " + kept + "; " +
                       std::string(lost) + " is lost; a new database is made");
}

}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::OpenOrRebuild(const std::filesystem::path& file, std::string_view lost) {
  // The check comes first and closes its own connection, so the file is not held open while it is
  // moved.
  SetAsideIfDamaged(file, lost);
  return std::make_unique<SqliteDatabase>(file);
}

bool SqliteDatabase::SetAsideIfDamaged(const std::filesystem::path& file, std::string_view lost) {
  std::error_code code;
  // A missing file ends here, and so does a symbolic link, which is not followed.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, code))) return false;
  const std::string why = Damage(file);
  if (why.empty()) return false;
  KeepDamagedAside(file, why, lost);
  return true;
}

SqliteDatabase::~SqliteDatabase() {
  // With close_v2 a connection that still has statements lingers until the last one is finalized.
  if (_db) sqlite3_close_v2(_db);
}

void SqliteDatabase::ExecFixed(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "exec failed";
    sqlite3_free(error);
    throw SqliteError(message);
  }
}

std::int64_t SqliteDatabase::Changes() const { return sqlite3_changes(_db); }

std::int64_t SqliteDatabase::LastInsertRowid() const { return sqlite3_last_insert_rowid(_db); }

bool SqliteDatabase::InTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

// IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
// through the work.
SqliteDatabase::Transaction::Transaction(SqliteDatabase& db) : _db(db) { _db.ExecFixed("BEGIN IMMEDIATE"); }

SqliteDatabase::Transaction::~Transaction() {
  if (!_done) {
    try {
      // SQLite may already have rolled back by itself, which makes this fail; a destructor must
      // not throw, least of all during unwinding.
      _db.ExecFixed("ROLLBACK");
    } catch (...) {
    }
  }
}

void SqliteDatabase::Transaction::Commit() {
  _db.ExecFixed("COMMIT");
  // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
  _done = true;
}

}  // namespace platform::sqlite
