/*
 * Runs the migrators of a delegate one after another, and builds the delegate for the earlier
 * generation from the areas whose markers are not set. The registered start step asks the core for
 * its delegate and awaits the run. A migrator's failure stays its own: it is logged and the loop
 * goes on.
 */
#include "framework/core/migration/MigrationDelegate.h"

#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/migration/AdjustMigrator.h"
#include "framework/core/migration/AdsMigrator.h"
#include "framework/core/migration/SDKMigrator.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {

namespace {
std::mutex gMutex;
// A running migration holds its own list of migrators, so a reset may let the delegate go.
std::unique_ptr<LegacySDKMigrationDelegate> gInstance;

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { LegacySDKMigrationDelegate::Reset(); });

// The start runs the application's migration, when its protocol has one, before the settings are read.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"MigrationDelegate.Migrate",
     [] {
       // Without a core or a delegate the step returns a finished task, so the start simply
       // continues.
       RevaRuvCore* core = RevaRuvCore::Instance();
       MigrationDelegate* migration = core ? core->MigrationDelegate() : nullptr;
       return migration ? migration->Migrate() : engine::CompletedTask();
     }},
});

}  // namespace

engine::Task<void> MigrationDelegate::Migrate() {
  // The copy lives in the coroutine's frame. Code below must not touch a member, because the
  // delegate may be destroyed while a migrator is awaited.
  const auto migrators = _migrators;
  for (const auto& migrator : migrators) {
    // Repeated for each migrator, since the one before may have resumed this coroutine on another
    // thread.
    co_await engine::SwitchToMainThread();
    try {
      // The bool is not needed here: a migrator that returns false has left its own log line, and
      // the handler covers one that throws.
      co_await migrator->Migrate();
    } catch (...) {
      Log::W("Migration failed " + MavoFoundation::MessageOf(std::current_exception()), LegacySDKMigrator::kTag);
    }
  }
}

// The markers are read once, while the list is built. An area that finishes later stays in this
// list until Reset lets a new one be made.
std::vector<std::shared_ptr<IMigrator>> LegacySDKMigrationDelegate::CreateMigration() {
  std::vector<std::shared_ptr<IMigrator>> migrators;
  if (LegacySDKMigrator::IsMigrated(SDKMigrator::kId)) {
    Log::I("SDKMigrator already migrated", LegacySDKMigrator::kTag);
  } else {
    migrators.push_back(std::make_shared<SDKMigrator>());
  }
  if (LegacySDKMigrator::IsMigrated(AdsMigrator::kId)) {
    Log::I("AdsMigrator already migrated", LegacySDKMigrator::kTag);
  } else {
    migrators.push_back(std::make_shared<AdsMigrator>());
  }
  if (LegacySDKMigrator::IsMigrated(AdjustMigrator::kId)) {
    Log::I("AdjustMigrator already migrated", LegacySDKMigrator::kTag);
  } else {
    migrators.push_back(std::make_shared<AdjustMigrator>());
  }
  return migrators;
}

LegacySDKMigrationDelegate& LegacySDKMigrationDelegate::Instance() {
  // Held over both the test and the creation, so two threads asking at once cannot build two
  // delegates. The marker reads in CreateMigration happen under it as well.
  std::lock_guard lock(gMutex);
  if (!gInstance) gInstance.reset(new LegacySDKMigrationDelegate(CreateMigration()));
  return *gInstance;
}

void LegacySDKMigrationDelegate::Reset() {
  std::lock_guard lock(gMutex);
  gInstance.reset();
}

}  // namespace mavo::sdk::framework
