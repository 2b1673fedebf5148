#pragma once
// The account's persistence in the app properties (group "mavo", tag "account", account scope):
// the backend user, the device record, the credentials, the anonymous secret, the historical
// sign-ins and the bind strategies. Values carrying tokens or secrets are sealed at rest by the
// property store (PropertyProtection); values an earlier version stored in the clear still load.
// Failures of the store fail the task.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework {

class AppPropertyAccount {
 public:
  static engine::Task<bool> SetAccountMavoUser(MavoUser user);
  static engine::Task<bool> SetAccountDevice(DeviceInfo device);
  static engine::Task<std::optional<DeviceInfo>> GetAccountDevice();
  static engine::Task<bool> SetLatestReportDeviceTimestamp(std::int64_t unixMs);
  // The device's anonymous secret (a UUID v4), made and stored when there is none.
  static engine::Task<std::string> GetAnonymousSecretKey();
  static engine::Task<bool> ClearAnonymousSecretKey();
  // Stored under "<type>_auth_credential"; the type joins the historical sign-ins.
  static engine::Task<bool> SaveCredential(std::shared_ptr<Credential> credential);
  static engine::Task<bool> DeleteCredential(AuthType type);
  static engine::Task<bool> SaveDiscreteCredential(std::shared_ptr<Credential> credential);
  static engine::Task<bool> DeleteDiscreteCredential(AuthType type);
  // Names stored joined by "|"; empty parts are dropped.
  static engine::Task<std::set<std::string>> GetHistoricalSocialAuths();
  static engine::Task<bool> SetHistoricalSocialAuths(std::set<std::string> names);
  static engine::Task<std::optional<BindCredentialStrategy>> GetCurrentBindCredentialStrategy(AuthType type);
  static engine::Task<bool> SetCurrentBindCredentialStrategy(AuthType type, BindCredentialStrategy strategy);
  // The saved account: user, device record, bound and discrete credentials (through the credential
  // manager's methods), the anonymous credential from the stored secret. A value that does not
  // parse fails the task.
  static engine::Task<framework::Account> LoadAccount();
  // Copies the old account's non-empty device-scoped values into the current account's store.
  static engine::Task<bool> MigrateDeviceSharedData(storage::PropertyBundle oldBundle);
};

}  // namespace mavo::sdk::framework
