#include "framework/core/storage/AppDatabase.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <vector>
#include <system_error>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/storage/Paths.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/DatabaseException.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/utils/TimeUtil.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr const char* kTag = "AppDatabase";
// SQLite's side files: rollback journal, shared memory index and write-ahead log. The suffix
// follows the whole file name, ".db" included, as in "x.db-wal".
constexpr const char* kCompanions[] = {"-journal", "-shm", "-wal"};

// What the open sequence meets in a file of a higher version than the code's.
struct NewerDatabaseFile : std::runtime_error {
  // InitDatabase catches this type alone; another failure of the open goes on to its caller.
  NewerDatabaseFile(int32_t file, int32_t code)
      : std::runtime_error("the file's version " + std::to_string(file) + " is newer than " + std::to_string(code)),
        fileVersion(file) {}
  int32_t fileVersion;
};

std::string MessageOf(const std::exception_ptr& error) { return engine::DescribeException(error); }

// The ranges are spelled out so that the answer does not depend on the locale. Bytes of non-ASCII
// UTF-8 text fall outside all of them, so such a key is hashed.
bool SafeAccountKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Gives 64 lower-case characters for the 32 digest bytes, high half first: the byte 0x3A becomes
// "3a".
std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

// File work of a backup or restore: on a worker when an engine runs (a lockstep frame waits for
// it), here otherwise.
engine::Task<void> RunFileWork(std::function<void()> work, std::string what) {
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live || !live->HasWorkers()) {
    // Not a coroutine: here an exception from the work leaves the call itself instead of the task.
    // Callers await the call in the same expression, so they meet it at the same point either way.
    work();
    return engine::CompletedTask();
  }
  engine::TaskCompletionSource<void> done;
  live->Workers().Post(
      [done, work = std::move(work)]() mutable {
        // Both outcomes must complete the task; an exception left uncaught here would never reach
        // the caller waiting for it.
        try {
          work();
          done.TrySetResult();
        } catch (...) {
          done.TrySetException(std::current_exception());
        }
      },
      live->Awaited().Begin(std::move(what)));
  return done.GetTask();
}

// Clears the target for CopyDatabaseFile. A log left from an older copy would otherwise sit beside
// a newer file that it does not belong to.
void RemoveWithCompanions(const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) std::filesystem::remove(file);
  for (const char* suffix : kCompanions) {
    const std::filesystem::path companion = file.string() + suffix;
    if (std::filesystem::exists(companion)) std::filesystem::remove(companion);
  }
}

// The file, and its write-ahead log when it has one, so a copy of an open database holds its
// latest writes.
void CopyDatabaseFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // With copy_options::none an existing target makes copy_file throw, so the caller clears it
  // first: Backup with RemoveWithCompanions, Restore with Sqlite::DeleteDatabase.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::none);
  // The "-shm" file is left out because SQLite rebuilds it from the log.
  const std::filesystem::path wal = from.string() + "-wal";
  if (std::filesystem::exists(wal)) std::filesystem::copy_file(wal, to.string() + "-wal", std::filesystem::copy_options::none);
}

// The databases that were opened, for CheckpointAll; never destroyed (a database may go at exit).
struct OpenedDatabases {
  // Guards the set of raw pointers. CheckpointAll takes a database's own _mutex while holding this
  // one, so never take this one while holding a _mutex.
  std::mutex mutex;
  std::set<AppDatabase*> all;
};

OpenedDatabases& Opened() {
  static auto* opened = new OpenedDatabases();
  return *opened;
}

}  // namespace

// Leaves the set before the members go, so CheckpointAll cannot meet a dead pointer. If it is
// walking the set right now, this waits, and _database and _mutex are still intact meanwhile.
// Erasing a database that was never opened does nothing.
AppDatabase::~AppDatabase() {
  std::lock_guard lock(Opened().mutex);
  Opened().all.erase(this);
}

void AppDatabase::CheckpointAll() {
  // The handles are collected under the lock and used after it is released, so no bridge call runs
  // with the mutex held. The shared pointers keep each handle alive even if its database is closed
  // or destroyed in between. A closed database stays in the set but gives a null handle and is
  // skipped.
  std::vector<std::shared_ptr<SqliteDatabase>> open;
  {
    std::lock_guard lock(Opened().mutex);
    for (AppDatabase* database : Opened().all)
      if (auto handle = database->GetDatabase()) open.push_back(std::move(handle));
  }
  for (const auto& handle : open) {
    // TRUNCATE also cuts the log to zero length once its content is in the file. Nobody awaits the
    // query, so this returns before the work is done and a failure shows only in the log.
    engine::Forget(handle->RawQuery("PRAGMA wal_checkpoint(TRUNCATE)"), [](std::exception_ptr error) {
      Log::W("The write-ahead log was not checkpointed: " + MessageOf(error), kTag);
    });
  }
}

void AppDatabase::CheckpointAllNow() {
  std::vector<std::filesystem::path> files;
  {
    std::lock_guard lock(Opened().mutex);
    for (AppDatabase* database : Opened().all)
      if (database->GetDatabase()) files.push_back(database->GetDatabasePath());
  }
  for (const auto& file : files) {
    std::error_code missing;
    // Without a log there is nothing to move (and the connection below would turn a file with a
    // rollback journal into one with a log).
    if (!std::filesystem::exists(file.string() + "-wal", missing)) continue;
    try {
      ::platform::sqlite::SqliteDatabase direct(file);
      // A write of the database's own connection may be under way: wait for it a little.
      direct.ExecFixed("PRAGMA busy_timeout = 2000; PRAGMA wal_checkpoint(TRUNCATE);");
    } catch (const std::exception& e) {
      Log::W("The write-ahead log of " + file.string() + " was not checkpointed: " + e.what(), kTag);
    }
  }
}

std::filesystem::path AppDatabase::GetDatabaseDir() const { return engine::Paths::PersistentDataPath(); }

std::filesystem::path AppDatabase::GetDatabasePath() const { return GetDatabaseDir() / (DbName() + ".db"); }

// For the name "app" and the key "u1" this gives "app.u1.db", next to the live "app.db".
std::filesystem::path AppDatabase::GetDatabasePath(std::string_view accountKey) const {
  return GetDatabaseDir() / (DbName() + "." + AccountFileKey(accountKey) + ".db");
}

std::string AppDatabase::AccountFileKey(std::string_view accountKey) {
  return SafeAccountKey(accountKey) ? std::string(accountKey) : Sha256Hex(accountKey);
}

std::shared_ptr<SqliteDatabase> AppDatabase::GetDatabase() const {
  std::lock_guard lock(_mutex);
  return _database;
}

void AppDatabase::Forget() {
  std::lock_guard lock(_mutex);
  _database.reset();
}

engine::Task<void> AppDatabase::InitDatabase() {
  // The hooks below capture this, so the object has to outlive the open. KeepAlive gives null,
  // without throwing, when no shared pointer owns the object; its owner must then keep it alive.
  const std::shared_ptr<AppDatabase> keep = KeepAlive();
  const std::filesystem::path path = GetDatabasePath();
  Log::D("InitDatabase dbPath: " + path.string(), kTag);
  OpenDatabaseOptions options;
  options.Version = Version();
  options.OnCreate = [this](SqliteDatabase& database, int32_t version) { return CreateTables(database, version); };
  options.OnUpgrade = [this](SqliteDatabase& database, int32_t from, int32_t to) { return Migrate(database, from, to); };
  // Not the bridge's delete-on-downgrade: the newer file is kept aside first (below).
  options.OnDowngrade = [](SqliteDatabase&, int32_t fileVersion, int32_t codeVersion) -> engine::Task<void> {
    throw NewerDatabaseFile(fileVersion, codeVersion);
    // Never reached, but it makes the lambda a coroutine, so the exception travels inside the
    // returned task instead of leaving the call.
    co_return;
  };
  options.ReadOnly = false;
  options.SingleInstance = true;

  // A file SQLite cannot read, or one failing its integrity check, would fail every start: it is
  // kept aside with a line naming it, and a new one is made.
  ::platform::sqlite::SqliteDatabase::SetAsideIfDamaged(path, "every table of the " + DbName() + " database");
  std::shared_ptr<SqliteDatabase> database;
  std::optional<int32_t> newer;
  try {
    database = co_await detail::Inline(Sqlite::OpenDatabase(path.string(), options));
  } catch (const NewerDatabaseFile& file) {
    // Only the version is noted here, because C++ does not allow co_await inside a catch handler;
    // the second open has to happen after it.
    newer = file.fileVersion;
  }
  if (newer) {
    const std::filesystem::path aside = path.string() + ".newer-v" + std::to_string(*newer) + "-" +
                                        std::to_string(TimeUtil::GetCurrentTimeStamp());
    std::filesystem::rename(path, aside);
    for (const char* suffix : kCompanions) {
      // The side files keep their suffix behind the new name, so the log still belongs to the file
      // set aside. Left in place, it would lie beside the new database.
      const std::filesystem::path companion = path.string() + suffix;
      if (std::filesystem::exists(companion)) std::filesystem::rename(companion, aside.string() + suffix);
    }
    Log::W("Database file version " + std::to_string(*newer) + " is newer than " + std::to_string(Version()) +
               "; kept aside as: " + aside.string(),
           kTag);
    // The path is free now, so this open creates the file and its tables. A NewerDatabaseFile
    // would no longer be caught here.
    database = co_await detail::Inline(Sqlite::OpenDatabase(path.string(), options));
  }
  {
    std::lock_guard lock(_mutex);
    _database = database;
  }
  {
    std::lock_guard lock(Opened().mutex);
    // A later InitDatabase of the same object inserts the same pointer again, which a set ignores.
    Opened().all.insert(this);
  }
  // Comes last because a new file and its companions exist only once the database has been opened.
  ApplyDatabasePermission(path);
  Log::D("Database initialization completed.", kTag);
}

engine::Task<void> AppDatabase::CreateTables(SqliteDatabase& database, int32_t) {
  // Kept in a local until the transaction ends: a coroutine lambda reads its captures from the
  // closure object, which must therefore outlive each suspension. Migrate does the same.
  std::function<engine::Task<void>(SqliteTransaction&)> create = [this](SqliteTransaction& txn) -> engine::Task<void> {
    for (const TableCreator& creator : TableCreators()) {
      std::exception_ptr error;
      try {
        (void)co_await detail::Inline(creator(txn));
      } catch (...) {
        // Carried out of the handler so the loop can log it and go on to the next table.
        error = std::current_exception();
      }
      if (error) Log::E("Failed to create table: " + MessageOf(error), kTag, error);
    }
    Log::I("All tables created.", kTag);
  };
  co_await detail::Inline(database.Transaction<void>(create));
}

engine::Task<void> AppDatabase::Migrate(SqliteDatabase& database, int32_t fromVersion, int32_t toVersion) {
  Log::I("MIGRATE [" + std::to_string(fromVersion) + "] => [" + std::to_string(toVersion) + "]", kTag);
  std::function<engine::Task<void>(SqliteTransaction&)> migrate =
      [this, fromVersion, toVersion](SqliteTransaction& txn) -> engine::Task<void> {
    const std::vector<std::shared_ptr<IMigration>> migrations = Migrations();
    bool succeeded = true;
    // Index of the next migration. From version 2 to 4 it starts at 1 and runs migrations[1] for
    // "[2] => [3]" and migrations[2] for "[3] => [4]"; at 3 it exceeds toVersion - 2 and the loop
    // ends. It is declared outside the try so the error line can name the step that stopped.
    int32_t at = fromVersion - 1;
    std::exception_ptr error;
    try {
      for (; at <= toVersion - 2; ++at) {
        const std::string step = "[" + std::to_string(at + 1) + "] => [" + std::to_string(at + 2) + "]";
        // A step without a migration ends the loop. From version 0 the index is -1 and is refused
        // before the vector is read; a null entry counts as missing too.
        if (at < 0 || at >= static_cast<int32_t>(migrations.size()) || !migrations[at]) {
          throw std::out_of_range("no migration " + step);
        }
        Log::I("====> BEGIN MIGRATE " + step, kTag);
        const int32_t result = co_await detail::Inline(migrations[at]->Migrate(txn));
        Log::I("====> END MIGRATE " + step + " result: " + std::to_string(result), kTag);
        // A non-zero result marks the run as failed, yet the later steps still run; only an
        // exception stops them.
        succeeded = succeeded && result == 0;
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      Log::E("  migrate [" + std::to_string(at + 1) + "] => [" + std::to_string(at + 2) + "] error:[" + MessageOf(error) +
                 "]",
             kTag);
    } else if (!succeeded) {
      Log::W("Migration finished with failed steps", kTag);
    }
  };
  co_await detail::Inline(database.Transaction<void>(migrate));
}

void AppDatabase::ApplyDatabasePermission(const std::filesystem::path& path) {
  // The companions made before the file's mode changed hold its latest writes too.
  for (const char* suffix : kCompanions) {
    const std::string companion = path.string() + suffix;
    if (std::filesystem::exists(companion)) (void)::chmod(companion.c_str(), S_IRUSR | S_IWUSR | S_IRGRP);
  }
  // A refused mode change is only logged, so opening the database does not fail because of it.
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR | S_IRGRP) == 0) {
    Log::I("设置数据库文件权限成功: " + path.string(), kTag);
  } else {
    Log::W(std::string("修改数据库文件权限失败: ") + std::strerror(errno), kTag);
  }
}

engine::Task<void> AppDatabase::CloseDatabase() {
  std::shared_ptr<SqliteDatabase> database;
  {
    std::lock_guard lock(_mutex);
    // From here GetDatabase returns null, so a new RunInTransaction throws instead of using a
    // handle that is being closed.
    database.swap(_database);
  }
  // Closing twice is harmless, and SwitchSession relies on it: it closes first, then Restore or
  // Reset closes again.
  if (!database) co_return;
  co_await detail::Inline(database->Close());
  const std::string refusal = database->CloseRefusal();
  // An empty refusal means the file is released; only then may the callers go on to delete or
  // replace it.
  if (refusal.empty()) co_return;
  // The plug-in may still hold the file: deleting or replacing it now would lose what it holds
  // (the connection would go on writing to the unlinked file). Keep the database in use instead.
  co_await detail::Inline(InitDatabase());
  throw DatabaseException("The database was not closed (" + refusal + "); its file was left as it is.");
}

engine::Task<void> AppDatabase::Backup(std::string accountKey) {
  const std::shared_ptr<AppDatabase> keep = KeepAlive();
  const std::filesystem::path copy = GetDatabasePath(accountKey);
  const std::filesystem::path file = GetDatabasePath();
  Log::I("Backing up database to: " + copy.string(), kTag);
  co_await detail::Inline(RunFileWork(
      [file, copy] {
        RemoveWithCompanions(copy);
        CopyDatabaseFile(file, copy);
      },
      "database backup"));
}

engine::Task<bool> AppDatabase::Restore(std::string accountKey) {
  const std::shared_ptr<AppDatabase> keep = KeepAlive();
  const std::filesystem::path copy = GetDatabasePath(accountKey);
  const std::filesystem::path file = GetDatabasePath();
  Log::I("Restoring database from: " + copy.string(), kTag);
  // Checked before anything is closed or deleted, so a missing copy costs nothing.
  if (!std::filesystem::exists(copy)) {
    Log::W("Restore file not found.", kTag);
    co_return false;
  }
  co_await detail::Inline(CloseDatabase());
  // Through the bridge: it also forgets the shared connection and removes the companion files,
  // so no stale write-ahead log is laid over the copy.
  co_await detail::Inline(Sqlite::DeleteDatabase(file.string()));
  co_await detail::Inline(RunFileWork([file, copy] { CopyDatabaseFile(copy, file); }, "database restore"));
  co_await detail::Inline(InitDatabase());
  co_return true;
}

engine::Task<bool> AppDatabase::SwitchSession(std::string oldAccountKey, std::string newAccountKey) {
  const std::shared_ptr<AppDatabase> keep = KeepAlive();
  Log::D("Switching session from [" + oldAccountKey + "] to [" + newAccountKey + "]", kTag);
  if (oldAccountKey == newAccountKey) {
    Log::W("Switching session with same token [" + newAccountKey + "]", kTag);
    co_return false;
  }
  // Closed before the backup, so the file is not being written while it is copied.
  co_await detail::Inline(CloseDatabase());
  // An empty old key means there is no account whose data should be kept.
  if (!oldAccountKey.empty()) co_await detail::Inline(Backup(oldAccountKey));
  // From "u1" to "u2", "app.db" has by now been copied to "app.u1.db"; here "app.u2.db" replaces
  // it, or, if there is none, Reset starts an empty one.
  if (co_await detail::Inline(Restore(newAccountKey))) co_return true;
  (void)co_await detail::Inline(Reset());
  co_return true;
}

engine::Task<bool> AppDatabase::Reset() {
  const std::shared_ptr<AppDatabase> keep = KeepAlive();
  co_await detail::Inline(CloseDatabase());
  // With the file gone, the InitDatabase that follows takes the creation path and makes the tables
  // anew.
  co_await detail::Inline(Sqlite::DeleteDatabase(GetDatabasePath().string()));
  co_await detail::Inline(InitDatabase());
  co_return true;
}

std::string AppDatabase::FormatRow(const QueryRow& row) {
  if (row.Empty()) return "<empty>";
  std::string text;
  for (std::size_t i = 0; i < row.Count(); ++i) {
    const auto [name, value] = row.At(i);
    if (i) text += ", ";
    text += std::string(name) + "=" + value->ToText();
  }
  return text;
}

std::string AppDatabase::FormatRow(const NativeMap& row) {
  if (row.empty()) return "<empty>";
  std::string text;
  for (const auto& [name, value] : row) {
    // Each entry adds at least "=", so the text is empty only before the first one.
    if (!text.empty()) text += ", ";
    text += name + "=" + value.ToText();
  }
  return text;
}

}  // namespace mavo::sdk::framework::storage
