#include "framework/core/storage/MavoDatabase.h"

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/storage/PropertyTable.h"

namespace mavo::sdk::framework::storage {
namespace {

std::shared_ptr<MavoDatabase>& Held() {
  static std::shared_ptr<MavoDatabase> instance = std::make_shared<MavoDatabase>();
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Held()->Forget(); });

}  // namespace

MavoDatabase& MavoDatabase::Instance() { return *Held(); }

std::vector<AppDatabase::TableCreator> MavoDatabase::TableCreators() const { return {&PropertyTable::CreateTable}; }

std::filesystem::path MavoDatabase::GetDatabaseDir() const { return engine::Paths::PersistentDataPath() / Folder; }

}  // namespace mavo::sdk::framework::storage
