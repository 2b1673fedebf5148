/*
 * Reads and writes the marker of a finished area; both sides build the key from the same prefix
 * and id, so "Ads" is kept under "revaruv_v2_Ads".
 */
#include "framework/core/migration/LegacySDKMigrator.h"

#include "engine/core/Async.h"
#include "engine/storage/Preferences.h"
#include "framework/core/log/Log.h"
#include "framework/core/migration/LocalDataManager.h"

namespace mavo::sdk::framework {

bool LegacySDKMigrator::IsMigrated(std::string_view id) {
  const std::string key = kMarkerPrefix + std::string(id);
  std::string value;
  // Only this exact text counts. A missing, empty or differently typed value means the area runs.
  const bool migrated = LocalDataManager::GetString(key, value) && value == kMigrated;
  Log::D("IsMigrated: " + key + " " + (migrated ? "True" : "False"), kTag);
  return migrated;
}

void LegacySDKMigrator::OnMigrateCompleted() {
  // The task holds its own key and value, so it can outlive this migrator.
  engine::Forget(LocalDataManager::SetString(kMarkerPrefix + _id, kMigrated));
  Log::D(_id + " Migrate Completed", kTag);
}

}  // namespace mavo::sdk::framework
