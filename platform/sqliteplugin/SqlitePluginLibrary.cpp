/*
 * Serves a Java SQLite plug-in: invoke queues each method call, and one worker thread runs the
 * calls in turn and answers through the callback of the call's result object. The worker owns the
 * open connections; the queue and the stop flag are shared with the invoking threads under a
 * mutex. When a statement opens a transaction, its connection gets a transaction id, and calls
 * that bring no id are parked on that connection until the transaction ends, then go back to the
 * front of the queue. Destroying the plug-in object stops the worker, which closes the connections
 * and answers what was still waiting.
 */
#include "platform/sqliteplugin/SqlitePluginLibrary.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/core/Log.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/JavaVm.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace platform::sqliteplugin {
namespace {

using native::JavaClassBuilder;
using native::JavaKind;
using native::JavaObject;
using native::JavaState;
using native::JavaValue;
namespace jdk = native::jdk;
using sqlite::SqliteDatabase;
using sqlite::SqliteError;
using sqlite::SqliteStatement;

// The codes handed to onError: bad_param for unusable arguments, open_failed for a database that
// does not open, sqlite_error for the rest, closed databases and ended transactions included.
constexpr const char* kBadParam = "bad_param";
constexpr const char* kOpenFailed = "open_failed";
constexpr const char* kSqliteError = "sqlite_error";
constexpr const char* kMemoryPath = ":memory:";

// An answer of error, thrown inside the worker and sent as it is.
struct PluginError {
  std::string code;
  std::string message;
  // Left default when there is nothing to add; otherwise a map with the database id, the
  // transaction id or the SQL text concerned.
  JavaValue details;
};

struct MethodCallObject : JavaState {
  MethodCallObject(std::string m, JavaValue a) : method(std::move(m)), arguments(std::move(a)) {}
  std::string method;
  JavaValue arguments;
};

// Passes an answer on to the Java callback. This normally happens on the worker thread, but on the
// invoking thread when the plug-in is already closed.
struct ResultObject : JavaState {
  explicit ResultObject(JavaObject c) : callback(std::move(c)) {}
  void Success(const JavaValue& value) { callback.Call("onResult", value); }
  void Error(const std::string& code, const std::optional<std::string>& message, const JavaValue& details) {
    callback.Call("onError", code, message, details);
  }
  void NotImplemented() { callback.Call("onNotImplemented"); }
  JavaObject callback;
};

// One call as the worker holds it.
struct Call {
  std::string method;
  JavaValue arguments;
  // Shared ownership keeps the result state alive while the call is queued or parked, even if Java
  // drops its own reference.
  std::shared_ptr<ResultObject> result;
};

// The arguments map, read key by key.
class Arguments {
 public:
  explicit Arguments(const JavaValue& value) {
    // Null arguments act as an empty map: optional keys take their fallbacks and required ones are
    // reported as missing.
    if (value.IsNull()) return;
    const JavaObject* map = value.If<JavaObject>();
    if (!map || !map->IsInstanceOf("java.util.Map")) throw PluginError{kBadParam, "The arguments are not a map", {}};
    _map = *map;
  }
  // An absent key and a key mapped to null look the same to the callers, as Map.get returns null
  // for both.
  JavaValue Get(const std::string& key) const {
    if (_map.IsNull()) return JavaValue();
    return _map.Call<JavaValue>("get", key);
  }
  // Gives nullopt only for a missing value. Int and Long are accepted and widened; another type,
  // such as text or a double, throws instead of being converted.
  std::optional<int64_t> Integer(const std::string& key) const {
    const JavaValue value = Get(key);
    if (value.IsNull()) return std::nullopt;
    const auto unboxed = jdk::Unbox(value);
    if (unboxed && unboxed->Kind() == JavaKind::Int) return unboxed->As<int32_t>();
    if (unboxed && unboxed->Kind() == JavaKind::Long) return unboxed->As<int64_t>();
    throw PluginError{kBadParam, "\"" + key + "\" is not an integer", {}};
  }
  int32_t RequiredId() const {
    const auto id = Integer("id");
    if (!id) throw PluginError{kBadParam, "Missing argument \"id\"", {}};
    return static_cast<int32_t>(*id);
  }
  // The fallback stands in for a missing value only; a value of the wrong type is an error.
  bool Flag(const std::string& key, bool fallback) const {
    const JavaValue value = Get(key);
    if (value.IsNull()) return fallback;
    const auto unboxed = jdk::Unbox(value);
    if (!unboxed || unboxed->Kind() != JavaKind::Boolean) throw PluginError{kBadParam, "\"" + key + "\" is not a boolean", {}};
    return unboxed->As<bool>();
  }
  std::string RequiredText(const std::string& key) const {
    const JavaValue value = Get(key);
    const std::string* text = value.If<std::string>();
    // A value that is not text gets this same message.
    if (!text) throw PluginError{kBadParam, "Missing argument \"" + key + "\"", {}};
    return *text;
  }

 private:
  JavaObject _map;
};

// What a call's "transactionId" asks for.
struct TransactionAsk {
  // None means the call brought no id, Id that it belongs to one transaction, Forced that it runs
  // whatever transaction is open.
  enum class Kind { None, Id, Forced } kind = Kind::None;
  int32_t id = 0;
};

// Both "force" and -1 give Forced, and 7 gives Id with 7. Other text fails, even "7", because
// digits are not parsed.
TransactionAsk ReadTransaction(const Arguments& args) {
  const JavaValue value = args.Get("transactionId");
  if (value.IsNull()) return {};
  if (const std::string* text = value.If<std::string>()) {
    if (*text == "force") return {TransactionAsk::Kind::Forced, 0};
    throw PluginError{kBadParam, "\"transactionId\" is not an integer", {}};
  }
  // The dereference relies on the null check above, since Integer returns nullopt for null alone.
  const int64_t id = *args.Integer("transactionId");
  if (id == -1) return {TransactionAsk::Kind::Forced, 0};
  return {TransactionAsk::Kind::Id, static_cast<int32_t>(id)};
}

struct Connection {
  int32_t id = 0;
  // The normalized path, or ":memory:"; Open compares it to find a shared instance.
  std::string path;
  bool singleInstance = false;
  std::unique_ptr<SqliteDatabase> db;
  // Set while a transaction is known to be open. Statement updates it by comparing SQLite's own
  // state before and after a run.
  std::optional<int32_t> transactionId;
  std::deque<Call> parked;  // calls waiting for the open transaction to end
};

// Fills the parameters from a Java list, where null counts as an empty list. It runs before the
// first step, so a rejected argument leaves the database untouched.
void Bind(SqliteStatement& statement, const JavaValue& list) {
  std::vector<JavaValue> values;
  if (!list.IsNull()) {
    const JavaObject* object = list.If<JavaObject>();
    if (!object || !object->IsInstanceOf("java.util.List")) throw PluginError{kBadParam, "\"arguments\" is not a list", {}};
    if (auto items = jdk::ItemsOf(*object)) {
      values = std::move(*items);
    } else {
      // Lists whose items ItemsOf does not hand over are read through their Java methods.
      const int32_t size = object->Call<int32_t>("size");
      for (int32_t i = 0; i < size; ++i) values.push_back(object->Call<JavaValue>("get", i));
    }
  }
  // SQLite would treat an unbound parameter as NULL without complaint, so the counts must match:
  // "a = ? AND b = ?" with one argument is refused.
  if (static_cast<int>(values.size()) != statement.ParameterCount()) {
    throw PluginError{kBadParam,
                      "The statement has " + std::to_string(statement.ParameterCount()) + " parameters but " +
                          std::to_string(values.size()) + " arguments were given",
                      {}};
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    // List positions start at 0 and SQLite parameters at 1, so values[0] goes to parameter 1.
    const int index = static_cast<int>(i) + 1;
    const JavaValue& value = values[i];
    if (value.IsNull()) {
      statement.BindNull(index);
    } else if (const std::string* text = value.If<std::string>()) {
      statement.Bind(index, *text);
    } else if (auto unboxed = jdk::Unbox(value)) {
      switch (unboxed->Kind()) {
        // SQLite has no boolean type; true is stored as 1 and false as 0.
        case JavaKind::Boolean: statement.Bind(index, int64_t{unboxed->As<bool>() ? 1 : 0}); break;
        case JavaKind::Int: statement.Bind(index, int64_t{unboxed->As<int32_t>()}); break;
        case JavaKind::Long: statement.Bind(index, unboxed->As<int64_t>()); break;
        case JavaKind::Float: statement.Bind(index, static_cast<double>(unboxed->As<float>())); break;
        default: statement.Bind(index, unboxed->As<double>()); break;
      }
    } else {
      throw PluginError{kBadParam, "Unsupported argument type: " + jdk::ClassNameOf(value), {}};
    }
  }
}

// The stored type decides, not the type that was bound: an int comes back as a 64-bit integer, and
// a boolean as 1 or 0.
JavaValue ColumnValue(const SqliteStatement& statement, int column) {
  switch (statement.ColumnType(column)) {
    case SqliteStatement::ColumnKind::Integer: return jdk::Box(statement.ColumnInt64(column));
    case SqliteStatement::ColumnKind::Float: return jdk::Box(statement.ColumnDouble(column));
    case SqliteStatement::ColumnKind::Null: return JavaValue();
    default: return JavaValue(statement.ColumnText(column));  // texts; blobs as their bytes
  }
}

// The packed form of a query's rows: each cell in row order, a kind byte then its bytes.
enum PackedKind : char { kPackedNull = 0, kPackedInteger = 1, kPackedFloat = 2, kPackedText = 3 };

// Appends the value's bytes in little-endian order on every platform, so the reader needs just one
// layout: the uint32_t 3 becomes 03 00 00 00.
template <class T>
void AppendRaw(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(std::begin(bytes), std::end(bytes));
  out.append(bytes, sizeof(T));
}

// NULL takes one byte, integers and floats nine. The text "abc" takes eight: kind 3, the length 03
// 00 00 00, then the three characters.
void AppendCell(std::string& out, const SqliteStatement& statement, int column) {
  // The type is asked before the value is read, because reading as text may convert the cell and
  // make its type undefined.
  switch (statement.ColumnType(column)) {
    case SqliteStatement::ColumnKind::Integer:
      out.push_back(kPackedInteger);
      AppendRaw(out, statement.ColumnInt64(column));
      break;
    case SqliteStatement::ColumnKind::Float:
      out.push_back(kPackedFloat);
      AppendRaw(out, statement.ColumnDouble(column));
      break;
    case SqliteStatement::ColumnKind::Null: out.push_back(kPackedNull); break;
    default: {
      // The view points into SQLite's memory and ends with the next step; it is copied into out
      // right away, which spares a temporary string per cell.
      const std::string_view text = statement.ColumnTextView(column);
      out.push_back(kPackedText);
      AppendRaw(out, static_cast<uint32_t>(text.size()));
      out.append(text);
    }
  }
}

// Holds the queue, the worker thread and the connections. It is shared by the Java object's state
// and the running thread, so it lives until both have let go.
class PluginCore : public std::enable_shared_from_this<PluginCore> {
 public:
  // A started worker must have been joined or detached by Shutdown before this runs, since
  // destroying a joinable std::thread terminates the process.
  ~PluginCore() = default;

  void Enqueue(Call call) {
    {
      std::unique_lock lock(_mutex);
      if (_stopping) {
        // Answering runs Java code that may call invoke again, and the mutex is not recursive, so
        // the lock is released first.
        lock.unlock();
        Answer(call, PluginError{kSqliteError, "The plug-in was closed", {}});
        return;
      }
      _queue.push_back(std::move(call));
      // The thread starts with the first call, so an unused plug-in costs none. Its lambda holds a
      // shared_ptr to the core, which keeps the members valid as long as Work runs.
      if (!_thread.joinable()) {
        _thread = std::thread([self = shared_from_this()] { self->Work(); });
        _threadId = _thread.get_id();
      }
    }
    _signal.notify_one();
  }

  void Shutdown() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _signal.notify_all();
    if (!_thread.joinable()) return;
    // The last reference to the plug-in may be dropped on the worker itself, for example while it
    // delivers an answer. A thread cannot join itself, so it is detached and finishes on its own
    // reference to the core.
    if (_threadId == std::this_thread::get_id()) {
      _thread.detach();
    } else {
      // Waits for the call in progress and for the closing answers to the remaining ones.
      _thread.join();
    }
  }

 private:
  void Work() {
    engine::CurrentThread::SetName(SqlitePluginLibrary::kThreadName);
    native::JavaVm::AttachCurrentThread();
    while (true) {
      // Declared inside the loop, so a finished call releases its Java references before the
      // thread waits again.
      Call call;
      {
        std::unique_lock lock(_mutex);
        // The condition is tested before sleeping too, so a signal sent while a call was being
        // handled is not lost.
        _signal.wait(lock, [&] { return _stopping || !_queue.empty(); });
        // Stopping goes before queued work: what is left in the queue is refused below, not run.
        if (_stopping) break;
        call = std::move(_queue.front());
        _queue.pop_front();
      }
      Handle(call);
    }
    // Nothing is left unanswered: queued and waiting calls learn that the plug-in closed.
    std::deque<Call> left;
    {
      std::lock_guard lock(_mutex);
      // Enqueue accepts nothing once _stopping is set, so this takes the last queued calls.
      left.swap(_queue);
    }
    for (auto& [id, connection] : _connections)
      for (auto& call : connection.parked) left.push_back(std::move(call));
    // The databases are closed before the answers go out, so a receiver that reacts by opening the
    // same file does not meet the old connection. Transactions still open are rolled back.
    _connections.clear();
    for (auto& call : left) Answer(call, PluginError{kSqliteError, "The plug-in was closed", {}});
    native::JavaVm::DetachCurrentThread();
  }

  static void Answer(Call& call, const PluginError& error) {
    Deliver(call, [&] { call.result->Error(error.code, error.message, error.details); });
  }
  static void Answer(Call& call, const JavaValue& value) {
    Deliver(call, [&] { call.result->Success(value); });
  }
  // Runs one delivery and stops the receiver's exceptions here. If they reached Handle, its catch
  // blocks would answer the same call a second time.
  template <class F>
  static void Deliver(Call& call, F&& send) {
    try {
      send();
    } catch (const std::exception& e) {
      // The answer's receiver failed; the plug-in goes on with its next call.
      engine::Log::Warning("SqlitePlugin: delivering the answer of " + call.method + " failed: " + e.what());
    }
  }

  // Dispatches by method name. An open is answered here, while Close and Statement answer for
  // themselves because they may park the call instead.
  void Handle(Call& call) {
    try {
      const Arguments args(call.arguments);
      if (call.method == "openDatabase") {
        Answer(call, Open(args));
      } else if (call.method == "closeDatabase") {
        Close(call, args);
      } else if (call.method == "execute" || call.method == "insert" || call.method == "update" ||
                 call.method == "query") {
        Statement(call, args);
      } else {
        Deliver(call, [&] { call.result->NotImplemented(); });
      }
    } catch (const PluginError& error) {
      // The call is still intact here: Close and Statement move it away only as their last step
      // before returning.
      Answer(call, error);
    } catch (const std::exception& error) {
      Answer(call, PluginError{kSqliteError, error.what(), {}});
    }
  }

  JavaValue Open(const Arguments& args) {
    const std::string path = args.RequiredText("path");
    const bool readOnly = args.Flag("readOnly", false);
    // Each in-memory open is a database of its own, so it is never shared.
    const bool singleInstance = args.Flag("singleInstance", false) && path != kMemoryPath;
    // "/data/x/../a.db" and "/data/./a.db" both become "/data/a.db" and so match as one database.
    // This is text work only; symbolic links are not resolved.
    const std::string key = path == kMemoryPath ? path : std::filesystem::path(path).lexically_normal().string();
    if (singleInstance) {
      for (const auto& [id, connection] : _connections) {
        // Sharing needs the flag on both sides: a connection opened without it is not handed out
        // to a later caller.
        if (connection.singleInstance && connection.path == key) {
          return jdk::NewHashMap({{"id", jdk::Box(id)},
                                  {"recovered", jdk::Box(true)},
                                  {"recoveredInTransaction", jdk::Box(connection.transactionId.has_value())}});
        }
      }
    }
    Connection connection;
    try {
      // SQLite creates a missing file but not its directories. A read-only open must create
      // neither.
      if (path != kMemoryPath && !readOnly) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent);
      }
      // Only this worker uses its connections: they take no lock per call.
      connection.db = std::make_unique<SqliteDatabase>(path, SqliteDatabase::OpenOptions{.readOnly = readOnly, .oneThread = true});
    } catch (const std::exception& error) {
      throw PluginError{kOpenFailed, std::string("Cannot open the database: ") + error.what(), {}};
    }
    // Counted only after the open succeeded, so a failed one uses up no id; the first database
    // gets 1.
    connection.id = ++_nextDatabaseId;
    connection.path = key;
    connection.singleInstance = singleInstance;
    const int32_t id = connection.id;
    _connections.emplace(id, std::move(connection));
    return jdk::NewHashMap({{"id", jdk::Box(id)}});
  }

  // The reference stays valid while other connections are added to the map, but not after this one
  // is erased.
  Connection& Find(int32_t id) {
    auto it = _connections.find(id);
    if (it == _connections.end()) {
      throw PluginError{kSqliteError, "database_closed", jdk::NewHashMap({{"id", jdk::Box(id)}})};
    }
    return it->second;
  }

  // Whether the call must wait for the connection's open transaction; a stale id fails.
  static bool MustWait(const Connection& connection, const TransactionAsk& ask) {
    if (ask.kind == TransactionAsk::Kind::Forced) return false;
    if (connection.transactionId) {
      if (ask.kind == TransactionAsk::Kind::None) return true;
      if (ask.id == *connection.transactionId) return false;
    } else if (ask.kind == TransactionAsk::Kind::None) {
      return false;
    }
    throw PluginError{kSqliteError, "transaction_closed", jdk::NewHashMap({{"transactionId", jdk::Box(ask.id)}})};
  }

  void Close(Call& call, const Arguments& args) {
    const int32_t id = args.RequiredId();
    Connection& connection = Find(id);
    const bool force = args.Flag("force", false);
    // With force the transaction id is not even read, so the close goes ahead in the middle of a
    // transaction.
    if (!force && MustWait(connection, ReadTransaction(args))) {
      connection.parked.push_back(std::move(call));
      return;
    }
    // The parked calls are taken out first because erasing destroys the connection, its database
    // and its queue. An unfinished transaction is rolled back by that.
    std::deque<Call> waiting = std::move(connection.parked);
    _connections.erase(id);
    for (auto& parked : waiting) Answer(parked, PluginError{kSqliteError, "database_closed", {}});
    Answer(call, JavaValue());
  }

  void Statement(Call& call, const Arguments& args) {
    const int32_t id = args.RequiredId();
    Connection& connection = Find(id);
    if (MustWait(connection, ReadTransaction(args))) {
      // Parked before the SQL is looked at, so a missing "sql" is reported only when the call gets
      // its turn.
      connection.parked.push_back(std::move(call));
      return;
    }
    const std::string sql = args.RequiredText("sql");
    const bool wasInTransaction = connection.transactionId.has_value();
    JavaValue answer;
    // Kept instead of being answered at once, as the transaction state below has to be brought up
    // to date after a failure too.
    std::optional<PluginError> failure;
    try {
      answer = Run(call.method, *connection.db, sql, args.Get("arguments"), args.Flag("packed", false));
    } catch (const PluginError& error) {
      failure = error;
    } catch (const SqliteError& error) {
      failure = PluginError{kSqliteError, error.what(), jdk::NewHashMap({{"sql", sql}})};
    }
    // A statement may open or end a transaction (a failing one may end it too, rolled back).
    const bool inTransaction = connection.db->InTransaction();
    bool ended = false;
    // The first "BEGIN" sent through execute goes from false to true here, gets id 1 and answers
    // {"transactionId": 1}; later calls must bring that id to run inside it.
    if (!wasInTransaction && inTransaction) {
      connection.transactionId = ++_nextTransactionId;
      if (!failure && call.method == "execute") {
        answer = jdk::NewHashMap({{"transactionId", jdk::Box(*connection.transactionId)}});
      }
    } else if (wasInTransaction && !inTransaction) {
      // After COMMIT, or a rollback of any kind, the old id matches nothing and calls that still
      // bring it fail.
      connection.transactionId.reset();
      ended = true;
    }
    if (failure) {
      Answer(call, *failure);
    } else {
      Answer(call, answer);
    }
    // Comes after the answer, so the caller that ended the transaction hears back before any
    // waiting call runs.
    if (ended) Resume(connection);
  }

  // The calls that waited for the transaction run next, in the order they came.
  void Resume(Connection& connection) {
    if (connection.parked.empty()) return;
    std::deque<Call> waiting = std::move(connection.parked);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly before new calls
    // are parked.
    connection.parked.clear();
    std::lock_guard lock(_mutex);
    // Pushing to the front from last to first keeps the order: parked A, B and queued C become A,
    // B, C. No signal is needed, as the worker itself is running this. If A opens a new
    // transaction, B is parked again.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) _queue.push_front(std::move(*it));
  }

  // Prepares, binds and runs one statement and shapes the answer by method. The statement is
  // finalized on return or throw, before Statement looks at the transaction state.
  static JavaValue Run(const std::string& method, SqliteDatabase& db, const std::string& sql, const JavaValue& arguments,
                       bool packed) {
    SqliteStatement statement = db.Prepare(sql);
    // Only the first statement was prepared; the rest of the text would otherwise be dropped
    // silently.
    if (statement.HasTail()) throw PluginError{kBadParam, "One statement per call", {}};
    Bind(statement, arguments);
    if (method == "query") {
      std::vector<JavaValue> columns;
      const int count = statement.ColumnCount();
      columns.reserve(static_cast<std::size_t>(count));
      // Names come from the prepared statement, so a query without rows still reports its columns.
      for (int i = 0; i < count; ++i) columns.emplace_back(statement.ColumnName(i));
      if (packed) {
        std::string cells;
        int32_t rowCount = 0;
        while (statement.Step()) {
          // The row count travels as a 32-bit integer, so it is checked before it could overflow.
          if (rowCount == std::numeric_limits<int32_t>::max()) throw PluginError{kSqliteError, "Too many rows to pack", {}};
          for (int i = 0; i < count; ++i) AppendCell(cells, statement, i);
          ++rowCount;
        }
        if (cells.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
          throw PluginError{kSqliteError, "The rows do not fit one buffer", {}};
        }
        // The cells carry no row marks; the reader splits them by column count, so 2 columns and a
        // rowCount of 3 mean 6 cells.
        return jdk::NewHashMap({{"columns", jdk::NewArrayList(std::move(columns))},
                                {"rowCount", jdk::Box(rowCount)},
                                {"cells", jdk::NewDirectBuffer(std::move(cells))}});
      }
      std::vector<JavaValue> rows;
      while (statement.Step()) {
        std::vector<JavaValue> row;
        row.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) row.push_back(ColumnValue(statement, i));
        rows.emplace_back(jdk::NewArrayList(std::move(row)));
      }
      return jdk::NewHashMap({{"columns", jdk::NewArrayList(std::move(columns))}, {"rows", jdk::NewArrayList(std::move(rows))}});
    }
    // The statement has to be stepped until done to take full effect; rows it returns on the way
    // are discarded.
    while (statement.Step()) {
    }
    if (method == "insert") {
      // An INSERT OR IGNORE that skipped its row changes nothing. The last rowid would then belong
      // to an earlier insert, so null is answered.
      if (db.Changes() == 0) return JavaValue();
      return jdk::Box(db.LastInsertRowid());
    }
    if (method == "update") return jdk::Box(static_cast<int32_t>(db.Changes()));
    return JavaValue();
  }

  // Guards _queue and _stopping, and the start of the thread in Enqueue. It is not held while a
  // call is handled.
  std::mutex _mutex;
  std::condition_variable _signal;
  std::deque<Call> _queue;
  bool _stopping = false;
  std::thread _thread;
  std::thread::id _threadId;
  // The worker's own state.
  std::map<int32_t, Connection> _connections;
  int32_t _nextDatabaseId = 0;
  // Counted across all connections and never reused, so an id from one database cannot match a
  // transaction of another. Ids start at 1 and stay clear of the -1 that means forced.
  int32_t _nextTransactionId = 0;
};

struct PluginObject : JavaState {
  PluginObject() : core(std::make_shared<PluginCore>()) {}
  // The stop has to be asked for here: the running worker holds a reference to the core, so the
  // core's own destructor would never come first.
  ~PluginObject() override { core->Shutdown(); }
  // Returns as soon as the call is queued; the outcome arrives later through the result object.
  void Invoke(const JavaObject& call, const JavaObject& result) {
    auto method = call.StateAs<MethodCallObject>();
    auto answer = result.StateAs<ResultObject>();
    if (!method || !answer) {
      // Without a usable result object there is nobody to answer, so the error is thrown straight
      // to the Java caller.
      throw native::JavaException("java.lang.IllegalArgumentException", "invoke takes a MethodCall and a SqliteResult");
    }
    core->Enqueue(Call{method->method, method->arguments, answer});
  }
  std::shared_ptr<PluginCore> core;
};

}  // namespace

void SqlitePluginLibrary::Register() {
  JavaClassBuilder<MethodCallObject>(kMethodCallClass)
      .Constructor([](const std::string& method, const JavaValue& arguments) {
        return std::make_shared<MethodCallObject>(method, arguments);
      })
      .Field("method", &MethodCallObject::method, false)
      .Field("arguments", &MethodCallObject::arguments, false)
      .Register();
  JavaClassBuilder<ResultObject>(kResultClass)
      .Constructor([](const JavaObject& callback) {
        // Refused at construction, so the answering methods can rely on having a callback.
        if (callback.IsNull()) throw native::JavaException("java.lang.NullPointerException", "no callback");
        return std::make_shared<ResultObject>(callback);
      })
      .Method("success", &ResultObject::Success)
      .Method("error", &ResultObject::Error)
      .Method("notImplemented", &ResultObject::NotImplemented)
      .Register();
  JavaClassBuilder<PluginObject>(kPluginClass)
      .Constructor([](const JavaObject&) { return std::make_shared<PluginObject>(); })
      .Method("invoke", &PluginObject::Invoke)
      .Register();
}

namespace {
// The initializer does the work: it hands Register to the library list during static
// initialization, and the bool exists only to make that run.
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&SqlitePluginLibrary::Register);
}  // namespace

}  // namespace platform::sqliteplugin
