#pragma once
// The earlier generation's identifiers, install facts, version history, signed-in user and offline
// date. The anonymous sign-in secret is carried over only when that generation stored a device id
// (its account was made with it); the user's tokens go only into the sealed user record, and their
// preferences are deleted once it is stored.
#include "framework/core/migration/LegacySDKMigrator.h"

namespace mavo::sdk::framework {

class SDKMigrator final : public LegacySDKMigrator {
 public:
  static constexpr const char* kId = "firebase";
  SDKMigrator() : LegacySDKMigrator(kId) {}
  engine::Task<bool> Migrate() override;
};

}  // namespace mavo::sdk::framework
