/*
 * Owns the process's one framework database and hooks it into startup and reset. Static
 * initialisation registers a reset callback and two start steps; the steps run later, first
 * opening the database, then building the property store over it. The order matters, because the
 * second step needs the open handle that the first leaves behind.
 */
#include "framework/core/storage/MavoDatabase.h"

#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/PropertyTable.h"
#include "framework/core/storage/SqlitePropertyStorage.h"

namespace mavo::sdk::framework::storage {
namespace {

// Built on the first call. The pointer is not reassigned here, so a reference from `Instance`
// outlives a reset, which calls `Forget` on the same object.
std::shared_ptr<MavoDatabase>& Held() {
  static std::shared_ptr<MavoDatabase> instance = std::make_shared<MavoDatabase>();
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Held()->Forget(); });

// The start's first steps: this database, then the property store over it.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"MavoDatabase.InitDatabase", [] { return MavoDatabase::Instance().InitDatabase(); }},
    {"AppProperty.Initialize",
     []() -> engine::Task<void> {
       // Read again on the main thread: a process reset in between lets the database go.
       std::shared_ptr<SqliteDatabase> open = MavoDatabase::Instance().GetDatabase();
       if (!open) throw std::logic_error("Database is not initialized. Call InitDatabase() first.");
       // The storage takes over this share of the open database. The cache size is read when the
       // step runs, not at registration.
       co_await AppProperty::Initialize(std::make_shared<SqlitePropertyStorage>(std::move(open)),
                                        RevaRuvCore::CurrentAppSpec()->Deployment().PropertyCacheSize());
     }},
});

}  // namespace

MavoDatabase& MavoDatabase::Instance() { return *Held(); }

std::vector<AppDatabase::TableCreator> MavoDatabase::TableCreators() const { return {&PropertyTable::CreateTable}; }

std::filesystem::path MavoDatabase::GetDatabaseDir() const { return engine::Paths::PersistentDataPath() / Folder; }

}  // namespace mavo::sdk::framework::storage
