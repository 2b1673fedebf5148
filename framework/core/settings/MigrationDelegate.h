#pragma once
// The one-time copy of an earlier framework generation's stored state into the property store,
// one migrator per area; an area that fails is logged and the next one runs.
#include <memory>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

class IMigrator {
 public:
  virtual ~IMigrator() = default;
  virtual engine::Task<bool> Migrate() = 0;
};

class MigrationDelegate {
 public:
  explicit MigrationDelegate(std::vector<std::shared_ptr<IMigrator>> migrators) : _migrators(std::move(migrators)) {}
  virtual ~MigrationDelegate() = default;
  engine::Task<void> Migrate();

 private:
  std::vector<std::shared_ptr<IMigrator>> _migrators;
};

// The earlier generation's areas. Their migrators come with the migration of stored data; until
// then nothing is migrated.
class LegacySDKMigrationDelegate final : public MigrationDelegate {
 public:
  static LegacySDKMigrationDelegate& Instance();

 private:
  LegacySDKMigrationDelegate() : MigrationDelegate({}) {}
};

}  // namespace mavo::sdk::framework
