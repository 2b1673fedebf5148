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
  const std::vector<std::shared_ptr<IMigrator>>& Migrators() const { return _migrators; }

 private:
  std::vector<std::shared_ptr<IMigrator>> _migrators;
};

// The earlier generation's areas ("firebase", "Ads", "Adjust"), those not yet marked as migrated
// when the delegate is first asked for.
class LegacySDKMigrationDelegate final : public MigrationDelegate {
 public:
  static LegacySDKMigrationDelegate& Instance();
  // Process start: the next `Instance` checks the areas again.
  static void Reset();

 private:
  explicit LegacySDKMigrationDelegate(std::vector<std::shared_ptr<IMigrator>> migrators)
      : MigrationDelegate(std::move(migrators)) {}
  static std::vector<std::shared_ptr<IMigrator>> CreateMigration();
};

}  // namespace mavo::sdk::framework
