/*
 * Decides who retries the tracking request after the consent dialog: the default path, or a
 * component registered as owner. When the consent step ends, RequestAfterDefaultConsentAsync opens
 * a gate and leaves the retry to the owner if there is one. An owner's signal may come earlier or
 * later, since it waits at that gate. Both paths meet in RequestIfNotDeterminedAsync, which reads
 * the status first.
 */
#include "framework/core/consent/AttCompensationCoordinator.h"

#include <exception>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/consent/ConsentManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

struct CoordinatorState {
  std::optional<std::string> owner;
  bool hasRequestedFromOwnerSignal = false;
  bool isCheckingOwnerSignal = false;
  engine::TaskCompletionSource<bool> finishRequestConsent;
};

CoordinatorState& State() {
  static CoordinatorState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AttCompensationCoordinator::Reset(); });

}  // namespace

void AttCompensationCoordinator::Reset() { State() = CoordinatorState(); }

void AttCompensationCoordinator::RegisterOwner(const std::string& owner) {
  // The last non-empty name wins; an empty one leaves the current owner in place.
  if (!owner.empty()) State().owner = owner;
}

engine::Task<void> AttCompensationCoordinator::RequestAfterDefaultConsentAsync() {
  // Must come before the owner check: an owner's signal may already be waiting for this, and the
  // early return would otherwise leave it suspended.
  State().finishRequestConsent.TrySetResult(true);
  if (State().owner) {
    Log::D(*State().owner + " owns ATT retry; skip post-consent compensation.", TAG);
    co_return;
  }
  co_await RequestIfNotDeterminedAsync(DEFAULT_CONSENT_SCENE, "default consent", nullptr);
}

engine::Task<void> AttCompensationCoordinator::RequestAfterOwnerSignalAsync(std::string owner, std::string scene) {
  RegisterOwner(owner);
  if (State().hasRequestedFromOwnerSignal || State().isCheckingOwnerSignal) co_return;
  // Set before the first suspension, so a second signal arriving during the wait returns at once.
  State().isCheckingOwnerSignal = true;
  try {
    co_await State().finishRequestConsent.GetTask();
    // The flag is set only when a request really follows. If the status turns out to be
    // determined, a later signal may check again.
    co_await RequestIfNotDeterminedAsync(scene, owner, [] { State().hasRequestedFromOwnerSignal = true; });
  } catch (...) {
    Log::W(owner + " ATT retry failed: " + MavoFoundation::MessageOf(std::current_exception()), TAG);
  }
  // Reached after success and after a caught failure alike, so an error does not block later
  // signals.
  State().isCheckingOwnerSignal = false;
}

engine::Task<bool> AttCompensationCoordinator::RequestIfNotDeterminedAsync(std::string scene, std::string source,
                                                                          std::function<void()> beforeRequest) {
  Log::D(source + " completed, checking ATT status.", TAG);
  co_await engine::SwitchToMainThread();
  const TrackingAuthorizationStatus status = co_await ConsentManager::Instance().FetchAndRefreshAttStatus();
  Log::D("ATT status after " + source + ": " + TrackingAuthorizationStatusName(status), TAG);
  // A status fetch that failed reports Unknown, which also stops here without a request.
  if (status != TrackingAuthorizationStatus::NotDetermined) co_return false;
  // Runs before the request, so an owner's attempt counts as made even if the request then throws.
  if (beforeRequest) beforeRequest();
  co_await engine::SwitchToMainThread();
  co_await ConsentManager::Instance().RequestAtt(scene);
  co_return true;
}

}  // namespace mavo::sdk::framework
