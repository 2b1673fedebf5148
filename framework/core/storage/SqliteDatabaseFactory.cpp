/*
 * Turns paths into database files and keeps the map of shared databases and the plug-in interface.
 * An open resolves the path, looks for an open shared entry, and otherwise lets a new helper build
 * the database and run its open sequence; the entry is stored only once that has succeeded.
 * Deleting takes the entry out first, then closes it and removes the files. _mapMutex and
 * _apiMutex are held for short steps, never together and never across a co_await.
 */
#include "framework/core/storage/SqliteDatabaseFactory.h"

#include <system_error>
#include <utility>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorePath.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "framework/core/storage/ResumeInline.h"
#include "framework/core/storage/Sqlite.h"
#include "framework/core/storage/SqliteDatabase.h"

namespace mavo::sdk::framework::storage {

bool SqliteDatabaseOpenHelper::IsOpen() const {
  const std::shared_ptr<SqliteDatabase> database = _database.lock();
  return database && database->IsOpen();
}

engine::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabaseOpenHelper::OpenDatabase(
    std::shared_ptr<SqliteDatabaseOpenHelper> self) {
  auto database = std::make_shared<SqliteDatabase>(_factory, self, _path);
  // Kept as a weak_ptr because the database owns this helper through self; a strong pointer back
  // would be a cycle. It is set before Open so that Database() already works inside the hooks.
  _database = database;
  co_return co_await detail::Inline(database->Open(_options));
}

engine::Task<void> SqliteDatabaseOpenHelper::CloseDatabase(SqliteDatabase& database) {
  // Keeps the database alive across the await, even if the caller's last reference goes meanwhile.
  const std::shared_ptr<SqliteDatabase> keep = database.shared_from_this();
  if (database.IsOpen()) co_await detail::Inline(database.CloseConnection(std::nullopt));
  database.SetClosedState();
}

SqliteDatabaseFactory::SqliteDatabaseFactory() = default;

SqliteDatabaseFactory::~SqliteDatabaseFactory() = default;

std::filesystem::path SqliteDatabaseFactory::DatabasesPath() const {
  return engine::Paths::PersistentDataPath() / DatabasesFolder;
}

std::string SqliteDatabaseFactory::ResolvePath(const std::string& path) {
  if (Sqlite::IsInMemoryDatabasePath(path)) return path;
  // With /data/files as the data folder, "app.db" becomes /data/files/databases/app.db and is
  // checked below. "/sdcard/x.db" is relative to it as "../../sdcard/x.db", begins with "..", and
  // is returned unchanged.
  const std::filesystem::path file =
      std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : DatabasesPath() / path;
  const std::filesystem::path data = engine::Paths::PersistentDataPath();
  const std::filesystem::path inside = file.lexically_normal().lexically_relative(data.lexically_normal());
  if (inside.empty() || *inside.begin() == "..") return path;  // not the player's data: opened as given
  // The database, its journals and its folder as links out of the data folder, or as special
  // files, would take the player's data elsewhere or hang the open: such entries are moved aside.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::vector<std::string> movedAside;
    std::string error;
    std::filesystem::path entry = file;
    entry += suffix;
    // A failed preparation is logged, not thrown: the loop goes on with the other entries and the
    // path is still returned.
    if (!engine::PrepareStorePath(data, entry, &movedAside, &error)) Log::E("Cannot use " + error, "MavoSqlite");
    for (const auto& line : movedAside) Log::E("Cannot use " + line, "MavoSqlite");
  }
  return file.string();
}

engine::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabaseFactory::OpenDatabase(std::string path,
                                                                                 OpenDatabaseOptions options) {
  const std::string resolved = ResolvePath(path);
  const bool singleInstance = options.SingleInstance;
  if (singleInstance) {
    std::lock_guard lock(_mapMutex);
    auto found = _openers.find(resolved);
    // A database closed by its user stays in the map, so finding an entry is not enough. A closed
    // one is passed over and replaced after the new open.
    if (found != _openers.end() && found->second.database && found->second.database->IsOpen()) {
      co_return found->second.database;
    }
  }
  auto opener = std::make_shared<SqliteDatabaseOpenHelper>(*this, resolved, std::move(options));
  std::shared_ptr<SqliteDatabase> database = co_await detail::Inline(opener->OpenDatabase(opener));
  if (singleInstance) {
    std::lock_guard lock(_mapMutex);
    // A failed open throws before this point and leaves no new entry. The key is the resolved
    // path, so a relative name and its full path share one database.
    _openers[resolved] = Shared{opener, database};
  }
  co_return database;
}

engine::Task<void> SqliteDatabaseFactory::DeleteDatabase(std::string path) {
  const std::string resolved = ResolvePath(path);
  Shared removed;
  {
    std::lock_guard lock(_mapMutex);
    auto found = _openers.find(resolved);
    if (found != _openers.end()) {
      // Moved out under the lock so that the close can be awaited without it, and so that a new
      // open no longer finds this database. During a downgrade the database being opened is not in
      // the map yet.
      removed = std::move(found->second);
      _openers.erase(found);
    }
  }
  if (removed.database && removed.database->IsOpen()) {
    co_await detail::Inline(removed.opener->CloseDatabase(*removed.database));
  }
  if (Sqlite::IsInMemoryDatabasePath(resolved)) co_return;
  for (const char* suffix : {"", "-journal", "-shm", "-wal"}) {
    const std::filesystem::path file = resolved + suffix;
    if (std::filesystem::exists(file)) std::filesystem::remove(file);
  }
}

IMavoSqliteApi& SqliteDatabaseFactory::Api() {
  std::lock_guard lock(_apiMutex);
  // Made on first use, and again after Reset or a null SetApi. Callers fetch the reference for
  // each call instead of keeping it, since it is tied to the current _api.
  if (!_api) _api = std::make_shared<AndroidSqliteApi>();
  return *_api;
}

void SqliteDatabaseFactory::SetApi(std::shared_ptr<IMavoSqliteApi> api) {
  std::lock_guard lock(_apiMutex);
  _api = std::move(api);
}

void SqliteDatabaseFactory::Reset() {
  std::map<std::string, Shared> openers;
  {
    std::lock_guard lock(_mapMutex);
    openers.swap(_openers);
  }
  std::shared_ptr<IMavoSqliteApi> api;
  {
    std::lock_guard lock(_apiMutex);
    api.swap(_api);
  }
  // Both go here, outside the locks: letting the Android interface go stops its thread.
}

}  // namespace mavo::sdk::framework::storage
