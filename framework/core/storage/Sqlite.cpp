/*
 * Forwards the static open and delete calls to one process-wide SqliteDatabaseFactory, made on
 * first use, and registers a callback that resets that factory.
 */
#include "framework/core/storage/Sqlite.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/core/storage/SqliteDatabaseFactory.h"

namespace mavo::sdk::framework::storage {
namespace {

// A reset empties the factory but does not replace it, so references got from DatabaseFactory()
// stay valid.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Sqlite::DatabaseFactory().Reset(); });

}  // namespace

SqliteDatabaseFactory& Sqlite::DatabaseFactory() {
  // Never destroyed: the plug-in's threads may still answer while the process ends.
  static SqliteDatabaseFactory* factory = new SqliteDatabaseFactory();
  return *factory;
}

engine::Task<std::shared_ptr<SqliteDatabase>> Sqlite::OpenDatabase(std::string path, OpenDatabaseOptions options) {
  return DatabaseFactory().OpenDatabase(std::move(path), std::move(options));
}

engine::Task<void> Sqlite::DeleteDatabase(std::string path) { return DatabaseFactory().DeleteDatabase(std::move(path)); }

}  // namespace mavo::sdk::framework::storage
