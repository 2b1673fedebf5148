#pragma once
// The maker's account backend as the framework calls it. Every call returns its parsed payload or
// fails with HttpException (transport failure or a status outside 2xx), std::logic_error (an empty
// or unreadable "data"), a cancellation, or std::invalid_argument (no endpoint, no body).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "framework/core/account/MavoUser.h"

namespace mavo::sdk::framework {

struct FirebaseTokenData {
  std::string Uid;
  std::string FirebaseToken;
  static std::optional<FirebaseTokenData> FromJson(const std::string& text);
};

class IMavoSaaSApi {
 public:
  using Headers = std::map<std::string, std::string>;
  virtual ~IMavoSaaSApi() = default;
  virtual engine::Task<MavoUser> SignInWithCredential(std::shared_ptr<Credential> credential) = 0;
  virtual engine::Task<MavoUser> AssociateWithCredential(std::shared_ptr<Credential> credential) = 0;
  virtual engine::Task<bool> UnAssociateWithCredential(std::shared_ptr<Credential> credential) = 0;
  virtual engine::Task<FirebaseTokenData> RenewFirebaseToken() = 0;
  virtual engine::Task<MavoUser> RefreshSaasToken() = 0;
  virtual engine::Task<void> ReportDevice(std::optional<DeviceInfo> deviceInfo) = 0;
  // With the given headers (a deleted account's), not the current account's.
  virtual engine::Task<bool> DeleteAccount(Headers headers) = 0;
};

}  // namespace mavo::sdk::framework
