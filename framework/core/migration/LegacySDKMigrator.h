#pragma once
// One area of the earlier framework generation's stored state, copied into the property store once:
// a finished area is marked in the preferences ("revaruv_v2_" + id = "Migrated") and never runs
// again; an area that fails stays unmarked and runs again at the next start.
#include <string>
#include <string_view>

#include "framework/core/migration/MigrationDelegate.h"

namespace mavo::sdk::framework {

class LegacySDKMigrator : public IMigrator {
 public:
  static constexpr const char* kTag = "Migration";
  static constexpr const char* kMarkerPrefix = "revaruv_v2_";
  static constexpr const char* kMigrated = "Migrated";

  explicit LegacySDKMigrator(std::string id) : _id(std::move(id)) {}

  static bool IsMigrated(std::string_view id);
  const std::string& Id() const { return _id; }

 protected:
  // Marks the area (the write is not awaited).
  void OnMigrateCompleted();

  std::string _id;
};

}  // namespace mavo::sdk::framework
