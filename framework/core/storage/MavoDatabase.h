#pragma once
// The framework's own database: "mavo.db" in the folder "revaruv" of the persistent data
// folder, version 1, with the property store's table. Its per-account copies
// ("mavo.<account>.db") lie beside it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/storage/AppDatabase.h"

namespace mavo::sdk::framework::storage {

class MavoDatabase : public AppDatabase {
 public:
  static constexpr const char* Folder = "revaruv";

  static MavoDatabase& Instance();

  std::vector<TableCreator> TableCreators() const override;
  std::string DbName() const override { return "mavo"; }
  int32_t Version() const override { return 1; }
  std::filesystem::path GetDatabaseDir() const override;
};

}  // namespace mavo::sdk::framework::storage
