/*
 * Holds the process's one MavoApi in a static slot and passes account calls on to the IMavoSaaSApi
 * inside it. Instance() fills the slot on demand, SetMockSaaSApi replaces its content and Reset
 * empties it, so a reference obtained from Instance() must not be kept across either of the last
 * two.
 */
#include "framework/core/account/MavoApi.h"

#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "framework/core/account/LocalSaaSApiBuilder.h"

namespace mavo::sdk::framework {
namespace {

std::unique_ptr<MavoApi>& Slot() {
  static std::unique_ptr<MavoApi> instance;
  return instance;
}

// The initializer runs for its side effect, the registration of the callback; the bool itself is
// never read.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoApi::Reset(); });

}  // namespace

// Without a backend address (no server given) the development backend's handlers answer in
// this process, so the account still signs in offline.
MavoApi& MavoApi::Instance() {
  if (!Slot()) {
    // Read only while the slot is empty: a production address configured later has no effect here
    // until Reset.
    const bool local = MavoSaaSApiBuilder::CurrentSettings().productionBaseUrl.empty();
    Slot().reset(new MavoApi(local ? LocalSaaSApiBuilder().Build() : MavoSaaSApiBuilder().Build()));
  }
  return *Slot();
}

void MavoApi::SetMockSaaSApi(std::shared_ptr<MavoSaaSApiBuilder> mockSaaSApiBuilder) {
  if (!mockSaaSApiBuilder) throw std::invalid_argument("mockSaaSApiBuilder");
  Slot().reset(new MavoApi(mockSaaSApiBuilder->Build()));
}

void MavoApi::Reset() { Slot().reset(); }

engine::Task<MavoUser> MavoApi::LoginMavoWithCredential(std::shared_ptr<Credential> credential) {
  // The source is set on the caller's shared credential itself, before the request starts; null
  // passes through, and MavoSaaSApi rejects it with std::invalid_argument.
  if (credential) credential->SetIssueSource(CredentialIssuedSource::Auth);
  return _api->SignInWithCredential(std::move(credential));
}

engine::Task<MavoUser> MavoApi::AssociateCredential(std::shared_ptr<Credential> credential) {
  if (credential) credential->SetIssueSource(CredentialIssuedSource::Bind);
  return _api->AssociateWithCredential(std::move(credential));
}

engine::Task<bool> MavoApi::UnAssociateCredential(std::shared_ptr<Credential> credential) {
  return _api->UnAssociateWithCredential(std::move(credential));
}

engine::Task<FirebaseTokenData> MavoApi::RenewFirebaseToken() { return _api->RenewFirebaseToken(); }

engine::Task<void> MavoApi::ReportDevice(std::optional<DeviceInfo> deviceInfo) {
  return _api->ReportDevice(std::move(deviceInfo));
}

engine::Task<bool> MavoApi::DeleteAccount(IMavoSaaSApi::Headers headers) { return _api->DeleteAccount(std::move(headers)); }

}  // namespace mavo::sdk::framework
