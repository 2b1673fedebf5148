#pragma once
// The earlier generation's ad totals ("AdsModel"): the revenue totals, the rewarded count and the
// date of the last ad revenue report.
#include "framework/core/migration/LegacySDKMigrator.h"

namespace mavo::sdk::framework {

class AdsMigrator final : public LegacySDKMigrator {
 public:
  static constexpr const char* kId = "Ads";
  static constexpr const char* kModelKey = "AdsModel";
  AdsMigrator() : LegacySDKMigrator(kId) {}
  engine::Task<bool> Migrate() override;
};

}  // namespace mavo::sdk::framework
