#include "platform/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace platform::sqlite {

namespace {
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : _db(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_stmt, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

SqliteStatement::~SqliteStatement() {
  if (_stmt) sqlite3_finalize(_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _db(other._db), _stmt(std::exchange(other._stmt, nullptr)) {}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(_db, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(_stmt, index, value) != SQLITE_OK) Fail(_db, "bind");
  return *this;
}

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
  sqlite3_reset(_stmt);
  sqlite3_clear_bindings(_stmt);
}

std::string SqliteStatement::ColumnText(int column) const {
  const auto* text = sqlite3_column_text(_stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(_stmt, column)));
}

std::int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(_stmt, column); }

bool SqliteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(file.string().c_str(), &_db, flags, nullptr) != SQLITE_OK) {
    std::string message = std::string("open: ") + (_db ? sqlite3_errmsg(_db) : "out of memory");
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    throw SqliteError(message);
  }
  sqlite3_busy_timeout(_db, 5000);
  ExecFixed("PRAGMA journal_mode=WAL");
  ExecFixed("PRAGMA synchronous=NORMAL");
}

SqliteDatabase::~SqliteDatabase() {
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

SqliteDatabase::Transaction::Transaction(SqliteDatabase& db) : _db(db) { _db.ExecFixed("BEGIN IMMEDIATE"); }

SqliteDatabase::Transaction::~Transaction() {
  if (!_done) {
    try {
      _db.ExecFixed("ROLLBACK");
    } catch (...) {
    }
  }
}

void SqliteDatabase::Transaction::Commit() {
  _db.ExecFixed("COMMIT");
  _done = true;
}

}  // namespace platform::sqlite
