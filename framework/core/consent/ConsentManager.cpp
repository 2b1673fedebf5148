/*
 * Runs the consent steps and shares their results: the consent request with its minimum interval,
 * the tracking status and the age signals. Initialize must run first, because RequestGdpr and
 * RequestAgeSignals wait for the task it completes. RequestConsents decides whether a request is
 * due and stores when it was made, while RequestGdpr talks to the consent flow and then refreshes
 * the analytics hub. Tracking status and age signals are kept in observable values, which hold the
 * latest outcome for later readers. Retries of the tracking request are passed on to
 * AttCompensationCoordinator.
 */
#include "framework/core/consent/ConsentManager.h"

#include <cstdlib>
#include <exception>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/consent/AttCompensationCoordinator.h"
#include "framework/core/consent/flow/MavoConsentFlow.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/TimeUtil.h"

namespace mavo::sdk::framework {
namespace {

using storage::MavoProperty;
using storage::PropertyKeys;

std::unique_ptr<ConsentManager>& Slot() {
  static std::unique_ptr<ConsentManager> manager;
  return manager;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { ConsentManager::Reset(); });

// The hub refreshes the tracking status during its start through this.
[[maybe_unused]] const bool kAttRefreshInstalled = MavoAnalytics::SetAttStatusRefresh(
    []() -> engine::Task<void> { co_await ConsentManager::Instance().FetchAndRefreshAttStatus(); });

std::string OrNull(const std::optional<int>& value) { return value ? std::to_string(*value) : "null"; }

void LogAgeSignals(const AgeSignalsResult& r) {
  const std::string line = "Age signals result status:" + AgeSignalsHelper::ToSummary(r.Status) +
                           " lower:" + OrNull(r.AgeLower) + " upper:" + OrNull(r.AgeUpper) +
                           " installIdPresent:" + (r.InstallId && !r.InstallId->empty() ? "True" : "False") +
                           " approvalDatePresent:" + (r.MostRecentApprovalDateUtc ? "True" : "False") +
                           " error:" + AgeSignalsErrorCodeName(r.ErrorCode) +
                           " message:" + r.ErrorMessage.value_or("null");
  // An unsupported service is an expected outcome and is logged as information; other errors are
  // warnings.
  if (r.ErrorCode == AgeSignalsErrorCode::None || r.IsUnsupported()) Log::I(line, ConsentManager::AgeSignalsTag);
  else Log::W(line, ConsentManager::AgeSignalsTag);
}

}  // namespace

ConsentManager& ConsentManager::Instance() {
  // Created on first use and again after a Reset, so a reference obtained earlier must not be kept
  // across one.
  if (!Slot()) Slot().reset(new ConsentManager());
  return *Slot();
}

void ConsentManager::Reset() { Slot().reset(); }

engine::Task<void> ConsentManager::Initialize() {
  co_await MavoConsentFlow::Instance().Init();
  // Releases the requests waiting for initialisation, and comes second so that they find the
  // consent flow ready.
  _initTask.TrySetResult(true);
}

engine::Task<UMPConsentStatus> ConsentManager::RequestConsents(bool attHosting) {
  const int64_t now = TimeUtil::GetCurrentTimeStamp();
  const int64_t latest = MavoProperty::GetLong(PropertyKeys::LatestShownConsentTime(), 0);
  // The absolute difference also covers a clock that was set back: a stored time more than the
  // interval ahead of now no longer blocks the request. A stored 0, meaning never shown, is far
  // enough in the past to pass. Within the interval the answer is Unknown and nothing is counted
  // or stored.
  if (std::llabs(now - latest) <= ConsentIntervalMs) co_return UMPConsentStatus::Unknown;
  ++_consentRequests;
  const std::string deviceId = MavoProperty::GetString(PropertyKeys::ConsentTestDeviceId(), "");
  std::optional<int> geography;
  // Read as a string first to tell an unset geography from a stored 0; unset is passed on as no
  // value.
  if (!MavoProperty::GetString(PropertyKeys::ConsentDebugGeography(), "").empty())
    geography = MavoProperty::GetInt(PropertyKeys::ConsentDebugGeography(), 0);
  Log::I("[SDK] --- Start RequestGdpr ---");
  const int result = co_await RequestGdpr(geography, deviceId.empty() ? std::nullopt : std::optional(deviceId), attHosting);
  Log::I("[SDK] --- Consent Status result:" + std::to_string(result) + " ---");
  // A request that failed was not shown: the next start asks again instead of 7 days later.
  if (result != static_cast<int>(UMPConsentStatus::NotAvailable)) {
    MavoProperty::SetBool(PropertyKeys::ShownConsent(), true);
    Log::I("[SDK] --- SetShownConsents ---");
    Log::I("[SDK] --- SetLatestShownConsentsTime ---");
    // Stores the time taken before the request, so the interval counts from its start and not from
    // when the user answered.
    MavoProperty::SetLong(PropertyKeys::LatestShownConsentTime(), now);
  }
  Log::I("[SDK] --- UMPConsentStatus: " + std::to_string(result) + " ---");
  co_return static_cast<UMPConsentStatus>(result);
}

engine::Task<int> ConsentManager::RequestGdpr(std::optional<int> debugGeography, std::optional<std::string> testDeviceId,
                                              bool attHosting) {
  // Suspends until Initialize has finished, so a request made early during start is delayed rather
  // than lost.
  co_await _initTask.GetTask();
  Log::D("RequestGdpr! debugGeography:" + OrNull(debugGeography) + " testDeviceId:" + testDeviceId.value_or(""), "Ads");
  const int result = co_await MavoConsentFlow::Instance().RequestGdpr(debugGeography, testDeviceId);
  // Comes after the flow has returned, so that the hub picks up the choices just made.
  const std::string consentResult = co_await MavoAnalytics::Instance().RefreshConsents(std::nullopt);
  Log::D("RequestGdpr result:" + std::to_string(result) + " consentResult:" + consentResult);
  if (attHosting) {
    try {
      co_await FetchAndRefreshAttStatus();
      // Not awaited, so the consent result does not wait for the ids. The status is refreshed
      // first, which lets the ids be read after it is known.
      engine::Forget(MavoAnalytics::Instance().RefreshIds());
    } catch (...) {
      // A failure in this extra step is only logged; the consent result above is still returned.
      Log::W("RefreshIds error: " + MavoFoundation::MessageOf(std::current_exception()));
    }
  }
  co_return result;
}

engine::Task<bool> ConsentManager::ResetGdpr() { co_return co_await MavoConsentFlow::Instance().ResetGdpr(); }

engine::Task<TrackingAuthorizationStatus> ConsentManager::FetchAndRefreshAttStatus() {
  try {
    const TrackingAuthorizationStatus status = co_await MavoConsentFlow::Instance().GetTrackingAuthorizationStatus();
    co_await MavoAnalytics::Instance().SetUserProperty("att_status", ConsentsHelper::ToAttSummary(status));
    Log::D(std::string("GDPR attStatus result:") + TrackingAuthorizationStatusName(status));
    // Set only on a change, so repeated refreshes with the same status do not touch the observable
    // value.
    if (_attStatus.Value() != status) _attStatus.Set(status);
    co_return status;
  } catch (...) {
    Log::E("GetTrackingAuthorizationStatus error: " + MavoFoundation::MessageOf(std::current_exception()));
  }
  // Any failure above, including one in setting the user property, gives Unknown, while the
  // observable value keeps its last status.
  co_return TrackingAuthorizationStatus::Unknown;
}

engine::Task<TrackingAuthorizationStatus> ConsentManager::RequestAtt(std::string scene) {
  Log::I("RequestAtt scene:" + scene, "Consent");
  _attScenes.push_back(std::move(scene));
  if (_attStatus.Value() != TrackingAuthorizationStatus::Authorized) _attStatus.Set(TrackingAuthorizationStatus::Authorized);
  co_return TrackingAuthorizationStatus::Authorized;
}

engine::Task<void> ConsentManager::RequestAttCompensationAfterDefaultConsent() {
  co_await AttCompensationCoordinator::RequestAfterDefaultConsentAsync();
}

void ConsentManager::RegisterAttCompensationOwner(const std::string& owner) { AttCompensationCoordinator::RegisterOwner(owner); }

engine::Task<void> ConsentManager::RequestAttCompensationFromOwnerSignal(std::string owner, std::string scene) {
  co_await AttCompensationCoordinator::RequestAfterOwnerSignalAsync(std::move(owner), std::move(scene));
}

engine::Task<AgeSignalsResult> ConsentManager::RequestAgeSignals() {
  // Waits for the same initialisation as RequestGdpr; the core method below does not wait by
  // itself.
  co_await _initTask.GetTask();
  co_return co_await RequestAgeSignalsCore();
}

engine::Task<AgeSignalsResult> ConsentManager::RequestAgeSignalsCore() {
  // A provider set beforehand is kept; the Android one is only the fallback.
  if (!_ageSignalsPlatform) _ageSignalsPlatform = std::make_shared<AgeSignalsAndroid>();
  // The local copy keeps the provider alive during the await, even if the member is replaced
  // meanwhile.
  std::shared_ptr<IAgeSignalsPlatform> provider = _ageSignalsPlatform;
  AgeSignalsResult result;
  try {
    result = co_await provider->RequestAgeSignals();
  } catch (...) {
    // A provider that throws is turned into an InternalError result, so the caller and the
    // observable value get an outcome either way.
    const std::string message = MavoFoundation::MessageOf(std::current_exception());
    Log::E("RequestAgeSignals exception: " + message, AgeSignalsTag);
    result = AgeSignalsResult::Failed(AgeSignalsErrorCode::InternalError, message);
  }
  // Published before the caller resumes, so whoever awaited the request finds the same result in
  // the observable value.
  _ageSignals.Set(result);
  LogAgeSignals(result);
  co_return result;
}

void ConsentManager::SetAgeSignalsPlatformForTesting(std::shared_ptr<IAgeSignalsPlatform> platform) {
  _ageSignalsPlatform = std::move(platform);
}

void ConsentManager::ResetAgeSignalsStateForTesting() {
  _ageSignalsPlatform.reset();
  _ageSignals.Set(AgeSignalsResult::Unsupported("unsupported_platform"));
  // A fresh source that is completed at once lets requests run without a call to Initialize.
  _initTask = engine::TaskCompletionSource<bool>();
  _initTask.TrySetResult(true);
}

}  // namespace mavo::sdk::framework
