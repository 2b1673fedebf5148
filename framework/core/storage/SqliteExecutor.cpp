/*
 * Sends SQL statements to the plug-in for a database or a transaction and turns the answers into
 * rows, ids and counts. The table-based calls build their text with SqlBuilder and pass it to the
 * raw calls, which go through Send, where the connection and transaction ids are added and
 * platform errors are translated. Transactions begun here hold the database's single permit from
 * before their BEGIN until EndOwnTransaction returns it. Awaits inside use detail::Inline, so a
 * chain of statements goes on in the thread that delivered the last answer.
 */
#include "framework/core/storage/SqliteExecutor.h"

#include <charconv>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/IMavoSqliteApi.h"
#include "framework/core/storage/SqliteBridgeDetail.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/core/storage/SqliteTransaction.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "MavoSqlite";

std::string MessageOf(const std::exception_ptr& error) { return engine::DescribeException(error); }

// Call this only inside a catch block, as it takes the exception being handled. It lets methods
// that are not coroutines report a builder error through their task, so callers meet it in the
// same place as a failed statement.
template <class T>
engine::Task<T> Failed() {
  return engine::FromException<T>(std::current_exception());
}

}  // namespace

namespace detail {

// One mutex serves the whole process, so calls for different databases take turns here as well.
std::mutex& HandOverLock() {
  static std::mutex lock;
  return lock;
}

SqliteDatabaseException FromPlatform(const SqlitePlatformException& error) {
  NativeMap result;
  // The details are copied first and the code written after them, so the platform's code replaces
  // a "code" entry the details may hold.
  if (const NativeMap* details = error.Details().If<NativeMap>()) result = *details;
  result["code"] = error.Code();
  // The closed flag is set to true for the native message "transaction_closed" and otherwise left
  // without a value, rather than set to false.
  return SqliteDatabaseException(error.what(), NativeValue(std::move(result)), std::nullopt,
                                 error.NativeMessage() == "transaction_closed" ? std::optional<bool>(true) : std::nullopt);
}

}  // namespace detail

// The one way out for statements. It is a coroutine, so a throw before the call is handed over,
// such as from CheckNotClosed, also fails the returned task.
template <class T>
engine::Task<T> SqliteExecutor::Send(std::string method, std::string sql, NativeList arguments, bool packed) {
  CheckNotClosed();
  SqliteDatabase& db = Database();
  // These two shared pointers live in the coroutine's frame and keep the database and the
  // transaction alive until the answer has come, even if the caller drops them meanwhile.
  const std::shared_ptr<SqliteDatabase> keep = db.shared_from_this();
  SqliteTransaction* txn = Txn();
  const std::shared_ptr<SqliteTransaction> keepTransaction = txn ? txn->shared_from_this() : nullptr;
  NativeMap map;
  map.emplace("sql", sql);
  if (!arguments.empty()) map.emplace("arguments", std::move(arguments));
  if (packed) map.emplace("packed", true);
  // Ids are added only when known, so a statement sent before they exist simply lacks the key.
  if (auto id = db.Id()) map.emplace("id", *id);
  if (txn) {
    if (auto transactionId = txn->TransactionId()) map.emplace("transactionId", *transactionId);
  }
  // This must come before the map is moved into the call, because NoteStatement takes the argument
  // map by mutable reference along with the text.
  if (method == "execute") db.NoteStatement(sql, map);
  engine::Task<T> call;
  if (!txn) {
    // The lock covers the hand-over alone and is gone before the await below: the coroutine may
    // resume on another thread, which must not unlock this mutex. Statements of a transaction skip
    // it.
    std::lock_guard lock(detail::HandOverLock());
    call = detail::Call<T>(db.Api(), std::move(method), NativeValue(std::move(map)));
  } else {
    call = detail::Call<T>(db.Api(), std::move(method), NativeValue(std::move(map)));
  }
  try {
    co_return co_await detail::Inline(std::move(call));
  } catch (const SqlitePlatformException& error) {
    SqliteDatabaseException wrapped = detail::FromPlatform(error);
    // When the platform reports the transaction as closed, the object is marked too, so its own
    // state agrees before the caller sees the error.
    if (wrapped.IsTransactionClosed() && keepTransaction) keepTransaction->MarkClosed();
    throw wrapped;
  }
}

// Send is defined in this source file, so other sources can link only against the result types
// instantiated here; a further type needs its own line.
template engine::Task<NativeValue> SqliteExecutor::Send<NativeValue>(std::string, std::string, NativeList, bool);
template engine::Task<int64_t> SqliteExecutor::Send<int64_t>(std::string, std::string, NativeList, bool);

engine::Task<void> SqliteExecutor::Execute(std::string sql, NativeList arguments) {
  (void)co_await detail::Inline(Send<NativeValue>("execute", std::move(sql), std::move(arguments)));
}

engine::Task<int64_t> SqliteExecutor::RawInsert(std::string sql, NativeList arguments) {
  return Send<int64_t>("insert", std::move(sql), std::move(arguments));
}

// Builder errors come back as a failed task and nothing is sent. The same pattern serves Query,
// QueryPacked, Update and Delete.
engine::Task<int64_t> SqliteExecutor::Insert(std::string table, ContentValues values,
                                             std::optional<std::string> nullColumnHack,
                                             std::optional<ConflictAlgorithm> conflict) {
  SqlBuilder built;
  try {
    built = SqlBuilder::Insert(table, values, nullColumnHack, conflict);
  } catch (...) {
    return Failed<int64_t>();
  }
  return RawInsert(std::move(built.sql), std::move(built.arguments));
}

engine::Task<QueryResult> SqliteExecutor::RawQuery(std::string sql, NativeList arguments) {
  NativeValue answer = co_await detail::Inline(Send<NativeValue>("query", std::move(sql), std::move(arguments)));
  // An answer in neither known form throws here and so fails the task, although the statement
  // itself has run.
  co_return QueryResult::FromAnswer(std::move(answer));
}

engine::Task<QueryResult> SqliteExecutor::Query(std::string table, QueryArgs args) {
  SqlBuilder built;
  try {
    built = SqlBuilder::Query(table, args);
  } catch (...) {
    return Failed<QueryResult>();
  }
  return RawQuery(std::move(built.sql), std::move(built.arguments));
}

engine::Task<PackedQueryResult> SqliteExecutor::RawQueryPacked(std::string sql, NativeList arguments) {
  NativeValue answer = co_await detail::Inline(Send<NativeValue>("query", std::move(sql), std::move(arguments), true));
  co_return PackedQueryResult::FromAnswer(std::move(answer));
}

engine::Task<PackedQueryResult> SqliteExecutor::QueryPacked(std::string table, QueryArgs args) {
  SqlBuilder built;
  try {
    built = SqlBuilder::Query(table, args);
  } catch (...) {
    return Failed<PackedQueryResult>();
  }
  return RawQueryPacked(std::move(built.sql), std::move(built.arguments));
}

namespace {
// Reads a changed-row count leniently: null means 0, and a 64-bit count is taken when it fits 32
// bits. So 5 gives 5 in either width, while 3000000000 is logged and gives 0.
engine::Task<int32_t> ChangedRows(engine::Task<NativeValue> call) {
  NativeValue answer = co_await detail::Inline(std::move(call));
  if (answer.IsNull()) co_return 0;
  if (const int32_t* count = answer.If<int32_t>()) co_return *count;
  if (const int64_t* wide = answer.If<int64_t>()) {
    if (*wide >= std::numeric_limits<int32_t>::min() && *wide <= std::numeric_limits<int32_t>::max()) {
      co_return static_cast<int32_t>(*wide);
    }
  }
  Log::W(std::string("TxnRawUpdateOrDelete result conversion failed. type=") + answer.TypeName() +
             ", value=" + answer.ToText(),
         kTag);
  co_return 0;
}
}  // namespace

engine::Task<int32_t> SqliteExecutor::RawUpdate(std::string sql, NativeList arguments) {
  return ChangedRows(Send<NativeValue>("update", std::move(sql), std::move(arguments)));
}

engine::Task<int32_t> SqliteExecutor::Update(std::string table, ContentValues values, std::optional<std::string> where,
                                             NativeList whereArgs, std::optional<ConflictAlgorithm> conflict) {
  SqlBuilder built;
  try {
    built = SqlBuilder::Update(table, values, where, whereArgs, conflict);
  } catch (...) {
    return Failed<int32_t>();
  }
  Log::D("Update: " + built.sql, kTag);
  return RawUpdate(std::move(built.sql), std::move(built.arguments));
}

// Deletes go out under the plug-in's "update" method, and their answer is read as a row count in
// the same way.
engine::Task<int32_t> SqliteExecutor::RawDelete(std::string sql, NativeList arguments) {
  return ChangedRows(Send<NativeValue>("update", std::move(sql), std::move(arguments)));
}

engine::Task<int32_t> SqliteExecutor::Delete(std::string table, std::optional<std::string> where, NativeList whereArgs) {
  SqlBuilder built;
  try {
    built = SqlBuilder::Delete(table, where, whereArgs);
  } catch (...) {
    return Failed<int32_t>();
  }
  return RawDelete(std::move(built.sql), std::move(built.arguments));
}

// On success the permit stays with the transaction, so a second begin on this database waits until
// the first has ended. Code inside such a transaction that awaits another one here would be
// waiting for itself.
engine::Task<std::shared_ptr<SqliteTransaction>> SqliteExecutor::BeginOwnTransaction(bool exclusive) {
  SqliteDatabase& db = Database();
  const std::shared_ptr<SqliteDatabase> keep = db.shared_from_this();
  auto transaction = std::make_shared<SqliteTransaction>(db);
  co_await detail::Inline(db._transactionPermit.WaitAsync());
  transaction->SetHoldsPermit(true);
  std::exception_ptr error;
  try {
    NativeValue answer =
        co_await detail::Inline(db.Send<NativeValue>("execute", exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", {}));
    // An answer without a transaction id leaves this empty, and Send then omits the key from the
    // transaction's statements.
    std::optional<int32_t> id;
    if (const NativeValue* given = answer.Find("transactionId")) {
      if (const int32_t* narrow = given->If<int32_t>()) id = *narrow;
      if (const int64_t* wide = given->If<int64_t>()) id = static_cast<int32_t>(*wide);
    }
    transaction->SetTransactionId(id);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    Log::W("BeginTransaction failed: " + MessageOf(error), kTag);
    // No transaction reaches the caller after a failed BEGIN, so nobody else could return the
    // permit; without this release, later begins would wait forever.
    transaction->SetHoldsPermit(false);
    db._transactionPermit.Release();
    std::rethrow_exception(error);
  }
  co_return transaction;
}

// Commits only when the transaction was marked successful; an unset mark rolls back. A failure of
// either statement is logged and not passed on, so that closing and the release of the permit
// still follow.
engine::Task<void> SqliteExecutor::EndOwnTransaction(std::shared_ptr<SqliteTransaction> transaction) {
  SqliteDatabase& db = transaction->Db();
  const std::shared_ptr<SqliteDatabase> keep = db.shared_from_this();
  std::exception_ptr error;
  try {
    co_await detail::Inline(transaction->Execute(transaction->Successful().value_or(false) ? "COMMIT" : "ROLLBACK"));
  } catch (...) {
    error = std::current_exception();
  }
  if (error) Log::W("EndTransaction failed: " + MessageOf(error), kTag);
  transaction->MarkClosed();
  // Clearing the flag with the release keeps a repeated end from adding a second permit, which
  // would let two transactions run at once.
  if (transaction->HoldsPermit()) {
    transaction->SetHoldsPermit(false);
    db._transactionPermit.Release();
  }
}

// Sends nothing: it sets the mark that EndOwnTransaction reads to choose between COMMIT and
// ROLLBACK.
void SqliteExecutor::MarkSuccessful(SqliteTransaction& transaction) { transaction.SetSuccessful(true); }

namespace {
// Asking for the database of anything but a database or a transaction is an error.
void CheckExecutor(SqliteExecutor& executor) {
  if (!dynamic_cast<SqliteDatabase*>(&executor) && !dynamic_cast<SqliteTransaction*>(&executor)) {
    throw std::logic_error("Invalid executor type");
  }
}
}  // namespace

engine::Task<int32_t> GetVersion(SqliteExecutor& executor) {
  CheckExecutor(executor);
  // The result stays in a local variable because the value read below points into it.
  QueryResult rows = co_await detail::Inline(executor.RawQuery("PRAGMA user_version"));
  if (rows.empty() || rows[0].Count() == 0) co_return 0;
  const std::string text = rows[0].At(0).second->ToText();
  int32_t version = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
  // The whole text must be a number in the 32-bit range: "3" gives 3, while "3x" or an empty text
  // gives 0, the same as a file whose version was never set.
  if (error != std::errc() || end != text.data() + text.size()) co_return 0;
  co_return version;
}

engine::Task<void> SetVersion(SqliteExecutor& executor, int32_t version) {
  CheckExecutor(executor);
  co_await detail::Inline(executor.Execute("PRAGMA user_version = " + std::to_string(version)));
}

}  // namespace mavo::sdk::framework::storage
