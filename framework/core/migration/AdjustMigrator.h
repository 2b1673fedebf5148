/*
 * Declares the migrator for the "Adjust" area, with the id that names its marker.
 */
#pragma once
// The earlier generation's deferred attribution revenue.
#include "framework/core/migration/LegacySDKMigrator.h"

namespace mavo::sdk::framework {

class AdjustMigrator final : public LegacySDKMigrator {
 public:
  static constexpr const char* kId = "Adjust";
  // The record is found by this exact text; any other spelling would read as no record.
  static constexpr const char* kModelKey = "revaruv_adjust_ad_rervenue_model";
  AdjustMigrator() : LegacySDKMigrator(kId) {}
  engine::Task<bool> Migrate() override;
};

}  // namespace mavo::sdk::framework
