#pragma once
// The SQLite bridge's entry point: open and delete database files through the process-wide
// factory.
//
//   OpenDatabaseOptions options;
//   options.Version = 1;
//   options.OnCreate = [](SqliteDatabase& db, int32_t) { return db.Execute("CREATE TABLE t (k TEXT)"); };
//   options.SingleInstance = true;
//   std::shared_ptr<SqliteDatabase> db = co_await Sqlite::OpenDatabase("/data/app.db", options);
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "framework/core/storage/OpenDatabaseOptions.h"

namespace mavo::sdk::framework::storage {

class SqliteDatabase;
class SqliteDatabaseFactory;

class Sqlite {
 public:
  static constexpr const char* InMemoryDatabasePath = ":memory:";

  static SqliteDatabaseFactory& DatabaseFactory();
  // Argument errors of the options ("Version cannot be set to 0 in OpenDatabase", "OnCreate must be
  // null if no version is specified", …) fail the task before anything is sent.
  static engine::Task<std::shared_ptr<SqliteDatabase>> OpenDatabase(std::string path, OpenDatabaseOptions options = {});
  static engine::Task<void> DeleteDatabase(std::string path);
  static bool IsInMemoryDatabasePath(std::string_view path) { return path == InMemoryDatabasePath; }
};

}  // namespace mavo::sdk::framework::storage
