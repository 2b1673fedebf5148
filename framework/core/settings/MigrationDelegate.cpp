/*
 * Runs the migrators one after another, awaiting each, so a failed one costs its own area and not
 * the rest.
 */
#include "framework/core/settings/MigrationDelegate.h"

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {

engine::Task<void> MigrationDelegate::Migrate() {
  const auto migrators = _migrators;
  for (const auto& migrator : migrators) {
    // A migrator may finish on another thread, so the switch is repeated before each one starts.
    co_await engine::SwitchToMainThread();
    try {
      co_await migrator->Migrate();
    } catch (...) {
      Log::W("Migration failed " + MavoFoundation::MessageOf(std::current_exception()));
    }
  }
}

LegacySDKMigrationDelegate& LegacySDKMigrationDelegate::Instance() {
  static LegacySDKMigrationDelegate instance;
  return instance;
}

}  // namespace mavo::sdk::framework
