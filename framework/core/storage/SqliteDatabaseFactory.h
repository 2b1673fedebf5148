#pragma once
// Opens, shares and deletes database files. A path that is neither ":memory:" nor rooted lies in
// the "databases" folder of the persistent data folder. With single instance, every open of a
// path whose database is open returns that one object; each open otherwise makes a new
// connection. The plug-in's call interface is made on first use (the Android one, over the SQLite
// plug-in) unless a test gave another.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/storage/OpenDatabaseOptions.h"

namespace mavo::sdk::framework::storage {

class IMavoSqliteApi;
class SqliteDatabase;
class SqliteDatabaseFactory;

// What opened one database: the factory, its path and options, and the database it opened.
class SqliteDatabaseOpenHelper {
 public:
  SqliteDatabaseOpenHelper(SqliteDatabaseFactory& factory, std::string path, OpenDatabaseOptions options)
      : _factory(factory), _path(std::move(path)), _options(std::move(options)) {}
  const std::string& Path() const { return _path; }
  const OpenDatabaseOptions& Options() const { return _options; }
  std::shared_ptr<SqliteDatabase> Database() const { return _database.lock(); }
  bool IsOpen() const;

  // Makes the database and runs its open sequence.
  engine::Task<std::shared_ptr<SqliteDatabase>> OpenDatabase(std::shared_ptr<SqliteDatabaseOpenHelper> self);
  engine::Task<void> CloseDatabase(SqliteDatabase& database);

 private:
  SqliteDatabaseFactory& _factory;
  std::string _path;
  OpenDatabaseOptions _options;
  std::weak_ptr<SqliteDatabase> _database;
};

class SqliteDatabaseFactory {
 public:
  static constexpr const char* DatabasesFolder = "databases";

  SqliteDatabaseFactory();
  ~SqliteDatabaseFactory();
  SqliteDatabaseFactory(const SqliteDatabaseFactory&) = delete;
  SqliteDatabaseFactory& operator=(const SqliteDatabaseFactory&) = delete;

  engine::Task<std::shared_ptr<SqliteDatabase>> OpenDatabase(std::string path, OpenDatabaseOptions options);
  // Closes the path's shared database, then removes the file and its "-journal", "-shm" and
  // "-wal" files, each when it exists.
  engine::Task<void> DeleteDatabase(std::string path);

  // ":memory:" and rooted paths as they are; others in the databases folder (made when missing).
  std::string ResolvePath(const std::string& path);
  std::filesystem::path DatabasesPath() const;

  IMavoSqliteApi& Api();
  // Tests: the call interface to use from now on (null: the Android one again, made on first use).
  void SetApi(std::shared_ptr<IMavoSqliteApi> api);
  // Forgets every shared database and the call interface.
  void Reset();

 private:
  struct Shared {
    std::shared_ptr<SqliteDatabaseOpenHelper> opener;
    std::shared_ptr<SqliteDatabase> database;
  };
  std::mutex _mapMutex;
  std::map<std::string, Shared> _openers;
  std::mutex _apiMutex;
  std::shared_ptr<IMavoSqliteApi> _api;
};

}  // namespace mavo::sdk::framework::storage
