/*
 * Drives one plug-in connection from open to close and tracks the state that its statements depend
 * on. Open gets an id from OpenDatabaseConnection, publishes it, then runs the hooks and the
 * version step; an error after the option checks closes the connection before it is rethrown.
 * During the version step _openTransaction makes statements sent through the database carry that
 * transaction's id, and DeleteForDowngrade changes the connection underneath that same
 * transaction. The id, the flags and _openTransaction are guarded by _mutex, which is never held
 * across a co_await.
 */
#include "framework/core/storage/SqliteDatabase.h"

#include <stdexcept>
#include <string_view>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/IMavoSqliteApi.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/storage/SqliteBridgeDetail.h"
#include "framework/core/storage/SqliteDatabaseFactory.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "MavoSqlite";

// The prefix must be in upper case, because only the characters of text are raised before the
// comparison. The cast keeps toupper defined for bytes that are negative as plain char.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Accepts both integer widths; a missing entry or a value of another type gives nullopt instead of
// an error, so callers decide what absence means.
std::optional<int32_t> IntOf(const NativeValue* value) {
  if (!value) return std::nullopt;
  if (const int32_t* narrow = value->If<int32_t>()) return *narrow;
  if (const int64_t* wide = value->If<int64_t>()) return static_cast<int32_t>(*wide);
  return std::nullopt;
}

std::string MessageOf(const std::exception_ptr& error) { return engine::DescribeException(error); }

}  // namespace

SqliteDatabase::SqliteDatabase(SqliteDatabaseFactory& factory, std::shared_ptr<SqliteDatabaseOpenHelper> opener,
                               std::string path)
    : _factory(factory), _opener(std::move(opener)), _path(std::move(path)) {}

SqliteDatabase::~SqliteDatabase() = default;

// Takes _mutex, which is not recursive: code that already holds the lock must read _id directly,
// and the same goes for the other locked getters.
std::optional<int32_t> SqliteDatabase::Id() const {
  std::lock_guard lock(_mutex);
  return _id;
}

bool SqliteDatabase::IsOpen() const {
  std::lock_guard lock(_mutex);
  return _isOpen;
}

bool SqliteDatabase::InTransaction() const {
  std::lock_guard lock(_mutex);
  return _inTransaction;
}

// Null except while Open runs its version step. The pointer does not own the transaction, so Send
// turns it into a shared_ptr before it waits.
SqliteTransaction* SqliteDatabase::Txn() {
  std::lock_guard lock(_mutex);
  return _openTransaction.get();
}

IMavoSqliteApi& SqliteDatabase::Api() { return _factory.Api(); }

void SqliteDatabase::NoteStatement(const std::string& sql, NativeMap& arguments) {
  std::size_t start = sql.find_first_not_of(" \t\r\n");
  // Leading blanks are skipped, so "  begin immediate" is compared from offset 2. A statement of
  // blanks alone gets an empty view, since substr with npos would throw.
  const std::string_view text = start == std::string::npos ? std::string_view() : std::string_view(sql).substr(start);
  if (StartsWithIgnoringCase(text, "BEGIN")) {
    std::lock_guard lock(_mutex);
    _inTransaction = true;
    arguments["inTransactionChange"] = true;
  } else if (StartsWithIgnoringCase(text, "COMMIT") || StartsWithIgnoringCase(text, "ROLLBACK")) {
    std::lock_guard lock(_mutex);
    _inTransaction = false;
    arguments["inTransactionChange"] = false;
  }
}

engine::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::Open(OpenDatabaseOptions options) {
  const std::shared_ptr<SqliteDatabase> self = shared_from_this();
  if (options.Version) {
    if (*options.Version == 0) throw std::invalid_argument("Version cannot be set to 0 in OpenDatabase");
  } else {
    if (options.OnCreate) throw std::invalid_argument("OnCreate must be null if no version is specified");
    if (options.OnUpgrade) throw std::invalid_argument("OnUpgrade must be null if no version is specified");
    if (options.OnDowngrade) throw std::invalid_argument("OnDowngrade must be null if no version is specified");
  }
  if (!options.OnDowngrade && options.Version) {
    // Captures a plain this because the function is stored in this object's own _options; a
    // shared_ptr here would be a cycle that keeps the database alive for good.
    options.OnDowngrade = [this](SqliteDatabase&, int32_t oldVersion, int32_t newVersion) {
      return DeleteForDowngrade(oldVersion, newVersion);
    };
  }
  _options = std::move(options);

  std::exception_ptr error;
  try {
    const int32_t id = co_await detail::Inline(OpenDatabaseConnection());
    {
      std::lock_guard lock(_mutex);
      _id = id;
      _isOpen = true;
      _closed = false;
    }
    Log::I("Opened database with id: " + std::to_string(id), kTag);
    if (_options.OnConfigure) co_await detail::Inline(_options.OnConfigure(*this));
    if (_options.Version) {
      const int32_t version = *_options.Version;
      Log::I("Opened database with Version: " + std::to_string(version), kTag);
      const int32_t fileVersion = co_await detail::Inline(GetVersion(*this));
      Log::I(std::to_string(fileVersion) + " => " + std::to_string(version), kTag);
      std::function<engine::Task<void>(SqliteTransaction&)> versioning =
          [this, version](SqliteTransaction& txn) -> engine::Task<void> {
        {
          std::lock_guard lock(_mutex);
          // The hooks are given the database, not txn. Txn() now returns this transaction, so what
          // they run through the database is sent with its id.
          _openTransaction = txn.shared_from_this();
        }
        // Read again inside the transaction, and this value decides; the earlier one is only
        // logged. With version 3, a file at 0 runs OnCreate(3), one at 1 runs OnUpgrade(1, 3), one
        // at 5 runs OnDowngrade(5, 3), and one at 3 runs no hook and writes no version.
        const int32_t oldVersion = co_await detail::Inline(GetVersion(txn));
        if (oldVersion == 0) {
          if (_options.OnCreate) {
            co_await detail::Inline(_options.OnCreate(*this, version));
          } else if (_options.OnUpgrade) {
            co_await detail::Inline(_options.OnUpgrade(*this, 0, version));
          }
        } else if (version > oldVersion) {
          if (_options.OnUpgrade) co_await detail::Inline(_options.OnUpgrade(*this, oldVersion, version));
        } else if (version < oldVersion) {
          if (_options.OnDowngrade) co_await detail::Inline(_options.OnDowngrade(*this, oldVersion, version));
        }
        if (oldVersion != version) co_await detail::Inline(SetVersion(txn, version));
      };
      // A lambda coroutine reads its captures from the closure object, not from its own frame, so
      // versioning is a named local that outlives this await.
      co_await detail::Inline(Transaction<void>(versioning, true));
    }
    {
      // The version transaction has ended by now, so OnOpen must not have its statements sent with
      // that transaction's id.
      std::lock_guard lock(_mutex);
      _openTransaction.reset();
    }
    if (_options.OnOpen) co_await detail::Inline(_options.OnOpen(*this));
  } catch (...) {
    // co_await is not allowed in a catch handler, so the error is kept here and the connection is
    // closed after the block.
    error = std::current_exception();
  }
  {
    std::lock_guard lock(_mutex);
    _openTransaction.reset();
  }
  if (error) {
    Log::W("Error " + MessageOf(error) + " during open, closing...", kTag, error);
    // When the connection itself failed there is no id yet, and this only resets the state without
    // sending anything.
    co_await detail::Inline(CloseConnection(std::nullopt));
    std::rethrow_exception(error);
  }
  co_return self;
}

engine::Task<int32_t> SqliteDatabase::OpenDatabaseConnection() {
  const std::shared_ptr<SqliteDatabase> self = shared_from_this();
  NativeMap arguments{{"path", _path}};
  if (_options.ReadOnly) arguments.emplace("readOnly", true);
  arguments.emplace("singleInstance", _options.SingleInstance && !Sqlite::IsInMemoryDatabasePath(_path));
  engine::Task<NativeValue> call;
  {
    // The lock covers the hand-over only. It ends before the await, because a mutex must be
    // unlocked by the thread that locked it and a coroutine may resume on another.
    std::lock_guard lock(detail::HandOverLock());
    call = detail::Call<NativeValue>(Api(), "openDatabase", NativeValue(std::move(arguments)));
  }
  NativeValue answer;
  try {
    answer = co_await detail::Inline(std::move(call));
  } catch (const SqlitePlatformException& error) {
    throw detail::FromPlatform(error);
  }
  std::optional<int32_t> id;
  bool recoveredInTransaction = false;
  // The answer may be a map with "id" or a bare number. Null passes through to the missing-id
  // error below; any other type is refused by name.
  if (const NativeMap* map = answer.If<NativeMap>()) {
    id = IntOf(answer.Find("id"));
    if (const NativeValue* recovered = answer.Find("recoveredInTransaction")) {
      recoveredInTransaction = recovered->If<bool>() && *recovered->If<bool>();
    }
    (void)map;
  } else if (answer.Is<int32_t>() || answer.Is<int64_t>()) {
    id = IntOf(&answer);
  } else if (!answer.IsNull()) {
    throw SqliteDatabaseException(std::string("Unsupported result type: ") + answer.TypeName(), NativeValue("open_failed"));
  }
  if (!id) throw SqliteDatabaseException("No database ID returned", NativeValue("open_failed"));
  if (recoveredInTransaction && !_options.ReadOnly) {
    // The plug-in kept a connection that was left inside a transaction: end it first.
    std::exception_ptr rollbackError;
    try {
      // Built by hand instead of through Send, which takes the id from _id: that is not set until
      // this method has returned. A failure here is logged and the open goes on.
      NativeMap rollback{{"sql", "ROLLBACK"}, {"id", *id}, {"transactionId", int32_t{-1}}, {"inTransaction", false}};
      engine::Task<NativeValue> sent;
      {
        std::lock_guard lock(detail::HandOverLock());
        sent = detail::Call<NativeValue>(Api(), "execute", NativeValue(std::move(rollback)));
      }
      (void)co_await detail::Inline(std::move(sent));
    } catch (...) {
      rollbackError = std::current_exception();
    }
    if (rollbackError) Log::W("Ignoring recovered database ROLLBACK error: " + MessageOf(rollbackError), kTag);
  }
  co_return *id;
}

engine::Task<void> SqliteDatabase::CloseConnection(std::optional<int32_t> transactionId) {
  const std::shared_ptr<SqliteDatabase> self = shared_from_this();
  const std::optional<int32_t> id = Id();
  if (id) {
    // Without an id nothing is sent, so closing twice sends one "closeDatabase". A failure is
    // recorded in _closeRefusal and never thrown, which lets Open rethrow its own error
    // afterwards.
    NativeMap arguments{{"id", *id}, {"force", false}};
    if (transactionId) arguments.emplace("transactionId", *transactionId);
    std::exception_ptr error;
    try {
      (void)co_await detail::Inline(detail::Call<NativeValue>(Api(), "closeDatabase", NativeValue(std::move(arguments))));
    } catch (...) {
      error = std::current_exception();
    }
    if (error) Log::E("Error closing database: " + MessageOf(error), kTag);
    // This lock must end with the block: _mutex is taken again just below, and locking it twice on
    // one thread would deadlock.
    std::lock_guard lock(_mutex);
    _closeRefusal = error ? MessageOf(error) : std::string();
  }
  std::lock_guard lock(_mutex);
  _id.reset();
  _isOpen = false;
}

std::string SqliteDatabase::CloseRefusal() const {
  std::lock_guard lock(_mutex);
  return _closeRefusal;
}

void SqliteDatabase::SetClosedState() {
  std::lock_guard lock(_mutex);
  _closed = true;
}

engine::Task<void> SqliteDatabase::Close() {
  const std::shared_ptr<SqliteDatabase> self = shared_from_this();
  // Goes through the opener, which also sets the closed state after the connection is gone. A
  // database that is not open is left as it is.
  if (IsOpen()) co_await detail::Inline(_opener->CloseDatabase(*this));
}

// Takes no permit, unlike BeginOwnTransaction: it restarts the transaction already in progress on
// a new connection. The caller stores the returned id; nullopt means the answer held none.
engine::Task<std::optional<int32_t>> SqliteDatabase::BeginExclusiveRaw() {
  NativeValue answer = co_await detail::Inline(Send<NativeValue>("execute", "BEGIN EXCLUSIVE", {}));
  co_return IntOf(answer.Find("transactionId"));
}

engine::Task<void> SqliteDatabase::DeleteForDowngrade(int32_t, int32_t newVersion) {
  const std::shared_ptr<SqliteDatabase> self = shared_from_this();
  Log::I("Deleting database for downgrade", kTag);
  std::shared_ptr<SqliteTransaction> open;
  {
    std::lock_guard lock(_mutex);
    open = _openTransaction;
  }
  // The rebuild runs in a fixed order: close, delete the files, connect, configure, begin, create.
  // For a file at 5 opened with version 3, OnCreate gets 3, and Open then writes user_version 3 to
  // the new file because its oldVersion is still 5.
  co_await detail::Inline(CloseConnection(open ? open->TransactionId() : std::nullopt));
  // The transaction in progress now belongs to no connection until the new one begins its own.
  if (open) open->SetTransactionId(std::nullopt);
  co_await detail::Inline(_factory.DeleteDatabase(_path));
  const int32_t id = co_await detail::Inline(OpenDatabaseConnection());
  {
    std::lock_guard lock(_mutex);
    // Set before OnConfigure runs, as Send reads the id from here for every statement.
    _id = id;
    _isOpen = true;
  }
  std::exception_ptr configureError;
  if (_options.OnConfigure) {
    try {
      co_await detail::Inline(_options.OnConfigure(*this));
    } catch (...) {
      configureError = std::current_exception();
    }
  }
  if (configureError) {
    Log::W("Error during OnConfigure: " + MessageOf(configureError), kTag);
    std::exception_ptr beginError;
    try {
      // The surrounding version step will still end its transaction, so one is begun on the new
      // connection before the OnConfigure error is rethrown. A failure to begin is logged so that
      // it does not hide that error.
      const std::optional<int32_t> begun = co_await detail::Inline(BeginExclusiveRaw());
      if (open) open->SetTransactionId(begun);
    } catch (...) {
      beginError = std::current_exception();
    }
    if (beginError) Log::W("BeginTransaction failed while preserving OnConfigure error: " + MessageOf(beginError), kTag);
    std::rethrow_exception(configureError);
  }
  const std::optional<int32_t> begun = co_await detail::Inline(BeginExclusiveRaw());
  // The transaction object stays the same and only its id changes, so OnCreate, the version write
  // and the final COMMIT or ROLLBACK all reach the new connection.
  if (open) open->SetTransactionId(begun);
  if (_options.OnCreate) co_await detail::Inline(_options.OnCreate(*this, newVersion));
}

}  // namespace mavo::sdk::framework::storage
