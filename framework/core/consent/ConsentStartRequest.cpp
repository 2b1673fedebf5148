// The framework start's consent step: the consent manager's start, then the consent request.
// With a network the consent sequence runs at once; without one it waits for a network up to
// ten seconds, after which only the tracking prompt is asked for ("offline_debounce"). The lines
// are the start's own (tag "RevaRuv").
#include <chrono>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/timers/UniTimer.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "RevaRuv";
// Multiplied by 1000 where the timer is made, so 10.0 becomes a delay of 10000 ms.
constexpr float kDebounceSeconds = 10.0f;

const char* ConsentStatusName(UMPConsentStatus status) {
  switch (status) {
    case UMPConsentStatus::NotAvailable: return "NotAvailable";
    case UMPConsentStatus::Unknown: return "Unknown";
    case UMPConsentStatus::NotRequired: return "NotRequired";
    case UMPConsentStatus::Required: return "Required";
    case UMPConsentStatus::Obtained: return "Obtained";
  }
  // Reached only by a number outside the enumeration, since each enumerator returns above; a
  // status of 7, for example, reads as "Unknown".
  return "Unknown";
}

// Runs the consent sequence directly or after a wait. The wait is a pair, the connectivity
// subscription and the debounce timer, and whichever fires first with something to do ends the
// other's part in it.
class ConsentStartRequest {
 public:
  // Never destroyed: a consent sequence still running at exit may resume on it.
  static ConsentStartRequest& Instance() {
    static auto* request = new ConsentStartRequest();
    return *request;
  }

  // Waits only for the manager's initialisation. The consent request itself is left running on its
  // own, so the start step does not hold for a dialog or for the network.
  engine::Task<void> Start() {
    co_await ConsentManager::Instance().Initialize();
    engine::Forget(DispatchRequestConsents());
    Log::D("RevaRuv: DispatchRequestConsents called");
  }

  // Ends a pending wait but keeps the object, which the registered lambdas look up again through
  // Instance(). A sequence that is already running is not cancelled here.
  void Reset() {
    _subscription = engine::Subscription();
    _debounceTimer.Dispose();
  }

 private:
  engine::Task<void> DispatchRequestConsents() {
    // With custom consents the whole sequence is skipped, so this class asks for neither the
    // tracking prompt nor the age signals either.
    if (RevaRuvCore::CurrentAppSpec()->Deployment().EnabledCustomConsents()) {
      Log::I("[SDK] --- custom consents enabled, skipping consent request ---");
      co_return;
    }
    if (NetworkUtils::IsNetworkConnected()) {
      co_await RunConsentSequence();
      co_return;
    }
    _subscription = NetworkUtils::ObservableConnectivityTrack().Subscribe(
        [this](const ConnectivityTrack& track) { ProcessConnectivityTrackChanged(track); });
    _debounceTimer = UniTimer::Delayed(std::chrono::milliseconds(static_cast<int64_t>(kDebounceSeconds * 1000)),
                                       [this] { OnDebounceTimeout(); });
    _debounceTimer.Start();
  }

  void ProcessConnectivityTrackChanged(const ConnectivityTrack& track) {
    Log::I(std::string("ProcessConnectivityTrackChanged ") + NetworkConnectionName(track.LastPrimaryNetwork()) +
               " => " + NetworkConnectionName(track.PrimaryNetwork()),
           kTag);
    // A change to no network leaves both the subscription and the timer in place, so the wait goes
    // on.
    if (track.PrimaryNetwork() == NetworkConnection::None) return;
    engine::Forget(RunConsentSequence());
    // Both halves of the wait end here; otherwise a second connectivity change, or the timer,
    // would start the sequence again.
    _subscription = engine::Subscription();
    _debounceTimer.Dispose();
  }

  void OnDebounceTimeout() {
    // Dropped before anything is started, so a network that appears later cannot add a sequence to
    // the one chosen here.
    _subscription = engine::Subscription();
    // The network is asked for once more, because the full sequence is preferred whenever a
    // connection exists by now.
    if (NetworkUtils::IsNetworkConnected()) {
      engine::Forget(RunConsentSequence());
    } else {
      engine::Forget(ConsentManager::Instance().RequestAtt("offline_debounce"));
    }
  }

  engine::Task<void> RunConsentSequence() {
    Log::I("[SDK] --- start consent ---");
    ConsentManager& consent = ConsentManager::Instance();
    const UMPConsentStatus status = co_await consent.RequestConsents(true);
    Log::I(std::string("[SDK] --- consent status: ") + ConsentStatusName(status));
    // The manager belongs to the main thread, and the awaited consent request may have resumed on
    // another one.
    co_await engine::SwitchToMainThread();
    co_await consent.RequestAttCompensationAfterDefaultConsent();
    // An age signals failure is logged and reported here and does not leave the sequence, which
    // has nothing further to run.
    try {
      co_await consent.RequestAgeSignals();
    } catch (...) {
      const auto error = std::current_exception();
      Log::W("RequestAgeSignalsAsync error " + MavoFoundation::MessageOf(error), kTag);
      MavoAnalytics::Instance().LogException(error);
    }
  }

  engine::Subscription _subscription;  // connectivity, while offline
  UniTimer _debounceTimer;             // the ten seconds' fallback
};

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { ConsentStartRequest::Instance().Reset(); });

// Registered during static initialisation; the request object is made only when a step or a reset
// first calls Instance().
[[maybe_unused]] const bool kStartSteps =
    StartSteps::Register({{"ConsentManager", [] { return ConsentStartRequest::Instance().Start(); }}});

}  // namespace
}  // namespace mavo::sdk::framework
