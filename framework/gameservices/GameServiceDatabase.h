#pragma once
// The achievement store's database: "gameservicedb.db" in the folder "revaruv" of the persistent
// data folder, version 1, with the table "achievements". A file that earlier builds kept at the
// persistent folder's root ("gameservicedb") is moved in the first time the database opens, so
// its counts carry over.
//
// Its operations queue behind one another in the order they were asked for (`Gate`), so a read
// sees every write asked for before it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/storage/AppDatabase.h"
#include "framework/core/utils/AsyncSemaphore.h"

namespace mavo::sdk::framework::gameservices {

class GameServiceDatabase : public storage::AppDatabase {
 public:
  static constexpr const char* TableName = "achievements";
  // Where earlier builds kept the file: the persistent folder's root, without an extension.
  static constexpr const char* LegacyFileName = "gameservicedb";

  // The process's database; a reset of the process state makes a new one.
  static std::shared_ptr<GameServiceDatabase> Instance();

  std::vector<TableCreator> TableCreators() const override;
  std::string DbName() const override { return "gameservicedb"; }
  int32_t Version() const override { return 1; }
  std::filesystem::path GetDatabaseDir() const override;
  // Moves a file of an earlier build in (once), then opens.
  engine::Task<void> InitDatabase() override;

  AsyncSemaphore& Gate() { return _gate; }

 private:
  AsyncSemaphore _gate{1};
};

}  // namespace mavo::sdk::framework::gameservices
