#pragma once
// The base of one SQLite database file of the app: its name, folder and schema version, the
// tables made when the file is created, the migrations between versions, and per-account copies
// of the file ("<name>.<account key>.db" beside it) for switching accounts.
//
//   co_await MavoDatabase::Instance().InitDatabase();
//   bool ok = co_await MavoDatabase::Instance().RunInTransaction<bool>(...);
//   co_await MavoDatabase::Instance().SwitchSession(oldUid, newUid);
//
// A file written by a newer build (a higher user version) is moved aside, with its companion
// files, as "<file>.newer-v<version>-<unix ms>" before the database is created anew, so what it
// held can still be recovered. An account key that is not 1 to 64 of [A-Za-z0-9_-] names its
// copy by its SHA-256 (hex), so no key changes the folder. The file's mode is 640.
//
// A restore, switch or reset whose close the plug-in refused fails with DatabaseException
// before it touches a file: the database is opened again as it was.
//
// Operations start on the main thread; nothing else may use the database while a switch runs.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/storage/IMigration.h"
#include "framework/core/storage/QueryResult.h"
#include "framework/core/storage/ResumeInline.h"
#include "framework/core/storage/SqliteDatabase.h"

namespace mavo::sdk::framework::storage {

class AppDatabase : public std::enable_shared_from_this<AppDatabase> {
 public:
  using TableCreator = std::function<engine::Task<bool>(SqliteTransaction& transaction)>;

  AppDatabase() = default;
  virtual ~AppDatabase();

  // Run once, in order, when the file is created; a creator that throws is logged and the next runs.
  virtual std::vector<TableCreator> TableCreators() const = 0;
  // The file name without ".db".
  virtual std::string DbName() const = 0;
  virtual int32_t Version() const = 0;
  // Index k brings version k + 1 to k + 2.
  virtual std::vector<std::shared_ptr<IMigration>> Migrations() const { return {}; }
  // The persistent data folder unless a database says otherwise.
  virtual std::filesystem::path GetDatabaseDir() const;
  // Opens (creating when needed) the file as a single instance, then sets its mode.
  virtual engine::Task<void> InitDatabase();

  std::filesystem::path GetDatabasePath() const;
  // The per-account copy for the key.
  std::filesystem::path GetDatabasePath(std::string_view accountKey) const;
  // The part of a copy's name that the account key gives.
  static std::string AccountFileKey(std::string_view accountKey);

  // The open database, or null.
  std::shared_ptr<SqliteDatabase> GetDatabase() const;
  // Before InitDatabase: `std::logic_error` "Database is not initialized. Call InitDatabase() first.".
  template <class T>
  engine::Task<T> RunInTransaction(std::function<engine::Task<T>(SqliteTransaction&)> action);

  // Copies the file to the account's copy (replacing an older copy); the database stays open.
  engine::Task<void> Backup(std::string accountKey);
  // Replaces the file with the account's copy and opens it; false (database untouched) without one.
  engine::Task<bool> Restore(std::string accountKey);
  // Keeps the old account's copy and brings in the new one's, or an empty database when it has
  // none. Equal keys: false, and the database stays as it is.
  engine::Task<bool> SwitchSession(std::string oldAccountKey, std::string newAccountKey);
  // Deletes the file with its "-journal", "-shm" and "-wal" files and opens it anew.
  engine::Task<bool> Reset();

  // "k=v, k2=v2", or "<empty>".
  static std::string FormatRow(const QueryRow& row);
  static std::string FormatRow(const NativeMap& row);

  // Lets the open database go without closing it (the process state was reset).
  void Forget();

  // For the pause and the quit: every open database moves what its write-ahead log holds into
  // its file, queued behind the writes already made, so the file alone holds them (a lost or
  // damaged log then loses nothing: a new player's identity once lived only in the log).
  static void CheckpointAll();
  // For the quit, after which nothing queued may run: the same for what is committed by now,
  // through a connection of each file's own, done when it returns.
  static void CheckpointAllNow();

 protected:
  // The creation and upgrade hooks of the open sequence.
  engine::Task<void> CreateTables(SqliteDatabase& database, int32_t version);
  engine::Task<void> Migrate(SqliteDatabase& database, int32_t fromVersion, int32_t toVersion);
  static void ApplyDatabasePermission(const std::filesystem::path& path);

 private:
  engine::Task<void> CloseDatabase();
  std::shared_ptr<AppDatabase> KeepAlive() { return weak_from_this().lock(); }

  mutable std::mutex _mutex;
  std::shared_ptr<SqliteDatabase> _database;
};

template <class T>
engine::Task<T> AppDatabase::RunInTransaction(std::function<engine::Task<T>(SqliteTransaction&)> action) {
  const std::shared_ptr<SqliteDatabase> database = GetDatabase();
  if (!database) throw std::logic_error("Database is not initialized. Call InitDatabase() first.");
  co_return co_await detail::Inline(database->Transaction<T>(std::move(action)));
}

}  // namespace mavo::sdk::framework::storage
