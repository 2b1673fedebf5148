#pragma once
// The framework's consent service: the privacy consent request (at most once in 7 days), the GDPR
// request and reset through the native consent library, the tracking authorisation (always
// authorised on Android, without a prompt) with its user property "att_status", and the store's
// age signals. The two observable holders are the tracking status and the latest age signals.
// Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/consent/AgeSignals.h"
#include "framework/core/consent/flow/ConsentTypes.h"

namespace mavo::sdk::framework {

class ConsentManager {
 public:
  static constexpr const char* AgeSignalsTag = "AgeSignals";
  static constexpr int64_t ConsentIntervalMs = 604800000;  // 7 days

  static ConsentManager& Instance();

  engine::Task<void> Initialize();
  engine::Task<UMPConsentStatus> RequestConsents(bool attHosting);
  engine::Task<int> RequestGdpr(std::optional<int> debugGeography, std::optional<std::string> testDeviceId,
                                bool attHosting);
  engine::Task<bool> ResetGdpr();
  engine::Task<TrackingAuthorizationStatus> FetchAndRefreshAttStatus();
  engine::Task<TrackingAuthorizationStatus> RequestAtt(std::string scene);
  // The tracking prompt asked once more after the consent dialog when still undetermined.
  engine::Task<void> RequestAttCompensationAfterDefaultConsent();
  void RegisterAttCompensationOwner(const std::string& owner);
  engine::Task<void> RequestAttCompensationFromOwnerSignal(std::string owner, std::string scene);
  engine::Task<AgeSignalsResult> RequestAgeSignals();
  engine::Task<AgeSignalsResult> RequestAgeSignalsCore();

  TrackingAuthorizationStatus AttStatus() const { return _attStatus.Value(); }
  engine::Observable<TrackingAuthorizationStatus> ObservableAttStatus() const { return _attStatus.AsObservable(); }
  AgeSignalsResult LatestAgeSignals() const { return _ageSignals.Value(); }
  engine::Observable<AgeSignalsResult> ObservableAgeSignals() const { return _ageSignals.AsObservable(); }

  // The scenes the tracking prompt was asked for, in order (for the diagnostics panel and tests).
  const std::vector<std::string>& AttRequestScenes() const { return _attScenes; }
  int ConsentRequestCount() const { return _consentRequests; }

  void SetAgeSignalsPlatformForTesting(std::shared_ptr<IAgeSignalsPlatform> platform);
  void ResetAgeSignalsStateForTesting();

  static void Reset();

 private:
  ConsentManager() = default;

  engine::TaskCompletionSource<bool> _initTask;
  int _consentRequests = 0;
  std::vector<std::string> _attScenes;
  engine::ReactiveProperty<TrackingAuthorizationStatus> _attStatus{TrackingAuthorizationStatus::Unknown};
  // Every result is published, also one equal to the last.
  engine::ReactiveProperty<AgeSignalsResult> _ageSignals{AgeSignalsResult::Unsupported("unsupported_platform"),
                                                         [](const AgeSignalsResult&, const AgeSignalsResult&) { return false; }};
  std::shared_ptr<IAgeSignalsPlatform> _ageSignalsPlatform;
};

}  // namespace mavo::sdk::framework
