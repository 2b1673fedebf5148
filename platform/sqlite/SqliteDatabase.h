#pragma once
// Service header.
// A thin owner of one SQLite connection and its prepared statements. Values always reach
// SQL through Bind; statement texts are fixed strings of the caller. Errors throw SqliteError.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // 1-based parameter index, as SQLite counts.
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& BindNull(int index);
  int ParameterCount() const;
  // Whether text follows the first statement of what was prepared (a second statement).
  bool HasTail() const { return _hasTail; }
  // True while a row is available; false when done.
  bool Step();
  void Reset();
  std::string ColumnText(int column) const;
  // The same without a copy: valid until the next Step, Reset or column read of another type.
  std::string_view ColumnTextView(int column) const;
  std::int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  bool ColumnIsNull(int column) const;
  enum class ColumnKind { Integer, Float, Text, Blob, Null };
  ColumnKind ColumnType(int column) const;
  int ColumnCount() const;
  std::string ColumnName(int column) const;

 private:
  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
  bool _hasTail = false;
};

class SqliteDatabase {
 public:
  // Creates the file when missing; WAL journal so readers do not block the writer.
  explicit SqliteDatabase(const std::filesystem::path& file);
  struct OpenOptions {
    bool readOnly = false;  // open without writing; the file must exist
    // Used by one thread at a time: SQLite takes no lock of the connection per call (a query
    // reading every cell of many rows paid one for each cell).
    bool oneThread = false;
  };
  // A file path or ":memory:"; a writable file gets the WAL journal too.
  SqliteDatabase(const std::string& path, OpenOptions options);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;

  // Opens `file` for a store that can start over when it must: a file SQLite reads as no database
  // or corrupt, or one that fails its integrity check, is moved aside with its WAL
  // ("<name>.corrupt-<UTC time>"), a warning names the file, the copy and what is lost (`lost`),
  // and a new database takes its place. A busy or locked file is no damage. Throws SqliteError
  // when the file cannot be opened or set aside.
  static std::unique_ptr<SqliteDatabase> OpenOrRebuild(const std::filesystem::path& file, std::string_view lost);
  // The same check and setting aside for a store that opens the file its own way afterwards:
  // true when `file` was damaged and moved aside (logged); a missing or sound file stays.
  static bool SetAsideIfDamaged(const std::filesystem::path& file, std::string_view lost);
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // For fixed schema texts only, never for texts built from input.
  void ExecFixed(const char* sql);
  SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(_db, sql); }
  std::int64_t Changes() const;
  std::int64_t LastInsertRowid() const;
  // Inside a transaction that BEGIN opened (not in autocommit mode).
  bool InTransaction() const;

  // Commits on Commit, rolls back when left without it.
  class Transaction {
   public:
    explicit Transaction(SqliteDatabase& db);
    ~Transaction();
    void Commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    SqliteDatabase& _db;
    bool _done = false;
  };

 private:
  void Open(const std::string& path, int flags, bool wal);

  sqlite3* _db = nullptr;
};

}  // namespace platform::sqlite
