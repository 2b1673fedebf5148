#pragma once
// What runs statements: a database (outside any transaction, or inside its open sequence's own
// transaction) or a transaction. Each operation becomes one call to the SQLite plug-in ("execute",
// "insert", "query", "update") carrying the connection's "id" and, inside a transaction, its
// "transactionId"; argument values only ever travel as bound arguments.
//
//   int64_t row = co_await db.Insert("t", {{"k", "a"}, {"v", 1}});
//   QueryResult rows = co_await db.Query("t", {.where = "k = ?", .whereArgs = {"a"}});
//   PackedQueryResult many = co_await db.RawQueryPacked("SELECT k, v FROM t");
//   bool ok = co_await db.Transaction<bool>([](SqliteTransaction& txn) -> engine::Task<bool> {
//     co_await txn.Execute("DELETE FROM t");
//     co_return true;
//   });
//
// Platform errors arrive as `SqliteDatabaseException`; builder errors (`SqlBuilder`) fail the
// task before anything is sent. A transaction's action runs on the bridge's threads; the code
// that awaits the transaction resumes as usual (on the main thread when it waited there).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Task.h"
#include "framework/core/storage/MethodCall.h"
#include "framework/core/storage/PackedQueryResult.h"
#include "framework/core/storage/QueryResult.h"
#include "framework/core/storage/ResumeInline.h"
#include "framework/core/storage/SqlBuilder.h"

namespace mavo::sdk::framework::storage {

class SqliteDatabase;
class SqliteTransaction;

class SqliteExecutor {
 public:
  virtual ~SqliteExecutor() = default;

  virtual engine::Task<void> Execute(std::string sql, NativeList arguments = {});
  // The new row's id; 0 when the plug-in returns none.
  virtual engine::Task<int64_t> RawInsert(std::string sql, NativeList arguments = {});
  virtual engine::Task<int64_t> Insert(std::string table, ContentValues values,
                                       std::optional<std::string> nullColumnHack = std::nullopt,
                                       std::optional<ConflictAlgorithm> conflict = std::nullopt);
  virtual engine::Task<QueryResult> RawQuery(std::string sql, NativeList arguments = {});
  virtual engine::Task<QueryResult> Query(std::string table, QueryArgs args = {});
  // The same queries answered in the plug-in's packed form: for reads of many rows.
  virtual engine::Task<PackedQueryResult> RawQueryPacked(std::string sql, NativeList arguments = {});
  virtual engine::Task<PackedQueryResult> QueryPacked(std::string table, QueryArgs args = {});
  // Rows changed.
  virtual engine::Task<int32_t> RawUpdate(std::string sql, NativeList arguments = {});
  virtual engine::Task<int32_t> Update(std::string table, ContentValues values,
                                       std::optional<std::string> where = std::nullopt, NativeList whereArgs = {},
                                       std::optional<ConflictAlgorithm> conflict = std::nullopt);
  // Rows deleted.
  virtual engine::Task<int32_t> RawDelete(std::string sql, NativeList arguments = {});
  virtual engine::Task<int32_t> Delete(std::string table, std::optional<std::string> where = std::nullopt,
                                       NativeList whereArgs = {});
  // The database that runs the statements.
  virtual SqliteDatabase& Database() = 0;
  // The transaction the statements belong to: a transaction itself; for a database its open
  // sequence's transaction while that runs, else none.
  virtual SqliteTransaction* Txn() = 0;
  // A transaction that has ended fails with "error transaction_closed".
  virtual void CheckNotClosed() {}
  virtual void Dispose() {}

  // Runs the action in one transaction ("BEGIN EXCLUSIVE" or "BEGIN IMMEDIATE", then COMMIT when
  // it completes or ROLLBACK when it fails), one transaction per database at a time. Inside a
  // transaction (`Txn()`), the action runs in that one: no second BEGIN.
  template <class T>
  engine::Task<T> Transaction(std::function<engine::Task<T>(SqliteTransaction&)> action,
                              std::optional<bool> exclusive = std::nullopt);

 protected:
  // One statement: its method, text and bound arguments, sent in this executor's transaction;
  // `packed` asks a query for the packed answer.
  template <class T>
  engine::Task<T> Send(std::string method, std::string sql, NativeList arguments, bool packed = false);

 private:
  // The parts of Transaction that need the complete types.
  engine::Task<std::shared_ptr<SqliteTransaction>> BeginOwnTransaction(bool exclusive);
  engine::Task<void> EndOwnTransaction(std::shared_ptr<SqliteTransaction> transaction);
  static SqliteTransaction& Unwrap(const std::shared_ptr<SqliteTransaction>& transaction) { return *transaction; }
  static void MarkSuccessful(SqliteTransaction& transaction);
};

// The file's schema version ("PRAGMA user_version"; 0 for anything unreadable), read and written
// in the executor's transaction. Any executor but a database or a transaction is
// `std::logic_error` "Invalid executor type".
engine::Task<int32_t> GetVersion(SqliteExecutor& executor);
engine::Task<void> SetVersion(SqliteExecutor& executor, int32_t version);

template <class T>
engine::Task<T> SqliteExecutor::Transaction(std::function<engine::Task<T>(SqliteTransaction&)> action,
                                            std::optional<bool> exclusive) {
  if (SqliteTransaction* current = Txn()) {
    if constexpr (std::is_void_v<T>) {
      co_await detail::Inline(action(*current));
      co_return;
    } else {
      co_return co_await detail::Inline(action(*current));
    }
  }
  std::shared_ptr<SqliteTransaction> transaction = co_await detail::Inline(BeginOwnTransaction(exclusive.value_or(false)));
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    try {
      co_await detail::Inline(action(Unwrap(transaction)));
      MarkSuccessful(Unwrap(transaction));
    } catch (...) {
      error = std::current_exception();
    }
    co_await detail::Inline(EndOwnTransaction(transaction));
    if (error) std::rethrow_exception(error);
  } else {
    std::optional<T> result;
    try {
      result.emplace(co_await detail::Inline(action(Unwrap(transaction))));
      MarkSuccessful(Unwrap(transaction));
    } catch (...) {
      error = std::current_exception();
    }
    co_await detail::Inline(EndOwnTransaction(transaction));
    if (error) std::rethrow_exception(error);
    co_return std::move(*result);
  }
}

}  // namespace mavo::sdk::framework::storage
