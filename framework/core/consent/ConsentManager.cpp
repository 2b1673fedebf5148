#include "framework/core/consent/ConsentManager.h"

#include <memory>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

std::unique_ptr<ConsentManager>& Slot() {
  static std::unique_ptr<ConsentManager> manager;
  return manager;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ConsentManager::Reset(); });

}  // namespace

ConsentManager& ConsentManager::Instance() {
  if (!Slot()) Slot().reset(new ConsentManager());
  return *Slot();
}

void ConsentManager::Reset() { Slot().reset(); }

engine::Task<void> ConsentManager::Initialize() {
  _initialized = true;
  co_return;
}

engine::Task<UMPConsentStatus> ConsentManager::RequestConsents(bool attHosting) {
  ++_consentRequests;
  Log::I("[SDK] --- Start RequestGdpr ---", "Consent");
  co_return UMPConsentStatus::NotAvailable;
}

engine::Task<TrackingAuthorizationStatus> ConsentManager::RequestAtt(std::string scene) {
  Log::I("RequestAtt scene:" + scene, "Consent");
  _attScenes.push_back(std::move(scene));
  _attStatus.Set(TrackingAuthorizationStatus::Authorized);
  co_return TrackingAuthorizationStatus::Authorized;
}

engine::Task<void> ConsentManager::RequestAttCompensationAfterDefaultConsent() {
  if (_attStatus.Value() == TrackingAuthorizationStatus::NotDetermined) co_await RequestAtt("request_consents");
}

engine::Task<AgeSignalsResult> ConsentManager::RequestAgeSignals() { co_return AgeSignalsResult{}; }

}  // namespace mavo::sdk::framework
