#pragma once
// The framework's consent service: the GDPR consent request, the tracking-authorisation prompt
// and the age signals. The phone's consent library is not on a desktop: the consent request
// answers NotAvailable, tracking is authorised at once without a prompt (as on Android), and age
// signals are unsupported. Every request is logged with its scene. Main thread.
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"

namespace mavo::sdk::framework {

enum class UMPConsentStatus { NotAvailable = -100, Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Unknown = 4 };
enum class AgeSignalsStatus { Unknown = 0, Verified = 1, Supervised = 2, SupervisedApprovalPending = 3,
                              SupervisedApprovalDenied = 4, Declared = 5, Unsupported = 100 };

struct AgeSignalsResult {
  AgeSignalsStatus Status = AgeSignalsStatus::Unsupported;
  std::string ErrorMessage = "unsupported_platform";
};

class ConsentManager {
 public:
  static ConsentManager& Instance();

  engine::Task<void> Initialize();
  engine::Task<UMPConsentStatus> RequestConsents(bool attHosting);
  engine::Task<TrackingAuthorizationStatus> RequestAtt(std::string scene);
  // The tracking prompt asked once more after the consent dialog when still undetermined.
  engine::Task<void> RequestAttCompensationAfterDefaultConsent();
  engine::Task<AgeSignalsResult> RequestAgeSignals();

  TrackingAuthorizationStatus AttStatus() const { return _attStatus.Value(); }
  // The scenes the tracking prompt was asked for, in order (for the diagnostics panel and tests).
  const std::vector<std::string>& AttRequestScenes() const { return _attScenes; }
  int ConsentRequestCount() const { return _consentRequests; }

  static void Reset();

 private:
  ConsentManager() = default;
  bool _initialized = false;
  int _consentRequests = 0;
  std::vector<std::string> _attScenes;
  engine::ReactiveProperty<TrackingAuthorizationStatus> _attStatus{TrackingAuthorizationStatus::Unknown};
};

}  // namespace mavo::sdk::framework
