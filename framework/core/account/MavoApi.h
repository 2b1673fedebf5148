#pragma once
// The framework's entry to the account backend, made at first use over the API that
// `MavoSaaSApiBuilder` builds (the in-process development backend while no address is set); `SetMockSaaSApi` puts the API of another builder in its place (the
// in-process development backend of a run without a server, or a test's).
#include <map>
#include <memory>
#include <string>

#include "framework/core/account/IMavoSaaSApi.h"
#include "framework/core/account/MavoSaaSApiBuilder.h"

namespace mavo::sdk::framework {

class MavoApi {
 public:
  static MavoApi& Instance();
  // std::invalid_argument "mockSaaSApiBuilder" for a null builder.
  static void SetMockSaaSApi(std::shared_ptr<MavoSaaSApiBuilder> mockSaaSApiBuilder);
  static void Reset();

  // Marks the credential's source Auth, then signs in with it.
  engine::Task<MavoUser> LoginMavoWithCredential(std::shared_ptr<Credential> credential);
  // Marks the credential's source Bind, then binds it to the current account.
  engine::Task<MavoUser> AssociateCredential(std::shared_ptr<Credential> credential);
  engine::Task<bool> UnAssociateCredential(std::shared_ptr<Credential> credential);
  engine::Task<FirebaseTokenData> RenewFirebaseToken();
  engine::Task<void> ReportDevice(std::optional<DeviceInfo> deviceInfo);
  engine::Task<bool> DeleteAccount(IMavoSaaSApi::Headers headers);

  IMavoSaaSApi& Api() { return *_api; }

 private:
  explicit MavoApi(std::shared_ptr<IMavoSaaSApi> api) : _api(std::move(api)) {}
  std::shared_ptr<IMavoSaaSApi> _api;
};

}  // namespace mavo::sdk::framework
