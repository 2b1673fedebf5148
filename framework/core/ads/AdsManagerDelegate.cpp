/*
 * Holds the process-wide pointer to the registered ads manager and the base behaviour a manager
 * gets when it does not override a method. Code that may run before registration goes through
 * `CheckAndWaitAdsServiceAvailable`, which polls for the pointer and then hands the rest of its
 * time to that manager's `WaitAdsAvailable`. The ad getters here answer with a placeholder. The
 * show checks compare the current time with the hidden timestamp kept in the mutex-guarded
 * property map, using the configuration the virtual `GetAdsConfig` returns.
 */
#include "framework/core/ads/AdsManagerDelegate.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/ads/FakeAds.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// The atomic lives inside the function so it exists at first use, whatever the order of static
// initialisation. It holds a plain pointer and owns nothing, so a manager has to unregister before
// it dies.
std::atomic<AdsManagerDelegate*>& Delegate() {
  static std::atomic<AdsManagerDelegate*> delegate{nullptr};
  return delegate;
}

// Accepts either integer width, since the property may have been stored as one or the other. An
// unset property or another type reads as 0.
int64_t AsMillis(const ObjectValue& value) {
  if (auto* wide = std::get_if<int64_t>(&value)) return *wide;
  if (auto* number = std::get_if<int32_t>(&value)) return *number;
  return 0;
}

engine::Task<std::shared_ptr<AdsDelegate>> Placeholder() {
  // The explicit conversion makes the task's result type the base pointer that the getters return.
  return engine::FromResult(std::shared_ptr<AdsDelegate>(FakeAds::Instance()));
}

double ClampServiceWait(double seconds) {
  return std::clamp(seconds, AdsManagerDelegate::MinServiceWaitSeconds, AdsManagerDelegate::MaxServiceWaitSeconds);
}

}  // namespace

AdsManagerDelegate* AdsManagerDelegate::DelegateInstance() { return Delegate().load(); }

AdsManagerDelegate& AdsManagerDelegate::RequireInstance() {
  AdsManagerDelegate* delegate = Delegate().load();
  if (!delegate) throw std::logic_error("AdsManagerDelegate not initialized");
  return *delegate;
}

void AdsManagerDelegate::Register(AdsManagerDelegate* delegate) { Delegate().store(delegate); }

void AdsManagerDelegate::Unregister(AdsManagerDelegate* delegate) {
  AdsManagerDelegate* expected = delegate;
  // Clears the slot only while it still holds this delegate, so a late unregister cannot drop a
  // newer one. The exchange overwrites `expected` on a mismatch, hence the local copy.
  Delegate().compare_exchange_strong(expected, nullptr);
}

void AdsManagerDelegate::SetAdsProperty(const std::string& key, ObjectValue value) {
  std::lock_guard lock(_propertiesMutex);
  _adsGlobalProperties[key] = std::move(value);
}

ObjectValue AdsManagerDelegate::GetAdsProperty(const std::string& key) const {
  std::lock_guard lock(_propertiesMutex);
  auto found = _adsGlobalProperties.find(key);
  // Returns a copy made under the lock; a missing key gives a default value and is not inserted.
  return found == _adsGlobalProperties.end() ? ObjectValue() : found->second;
}

engine::Observable<bool> AdsManagerDelegate::ObservableNoAds() const {
  static const engine::ReactiveProperty<bool> never{false};
  return never.AsObservable();
}

engine::Task<bool> AdsManagerDelegate::WaitAdsAvailable(std::optional<double> timeoutSeconds) {
  if (IsInitialized()) co_return true;
  engine::Engine& engine = engine::Engine::Current();
  // The deadline uses unscaled time, so slowing or pausing game time does not stretch the wait.
  const double until = engine.Time().unscaledTime + timeoutSeconds.value_or(DefaultAvailabilityWaitSeconds);
  std::function<bool()> done = [this, &engine, until] {
    return IsInitialized() || engine.Time().unscaledTime + 1e-6 >= until;
  };
  co_await engine::WaitUntilAsync(done);
  // Readiness is asked again after the wait, so an initialisation landing right at the deadline
  // still counts as success. A timeout is thrown here, not returned as false.
  if (!IsInitialized()) throw AdsTimeoutException("ads not available in time");
  co_return true;
}

// Turns every failure of the wait, including timeout and cancellation, into false, unlike
// `WaitAdsAvailable`, which throws.
engine::Task<bool> AdsManagerDelegate::CheckAndWaitAdsServiceAvailable(std::optional<double> timeoutSeconds) {
  const double budget = ClampServiceWait(timeoutSeconds.value_or(DefaultServiceWaitSeconds));
  double waited = 0;
  while (!DelegateInstance()) {
    Log::I("CheckAndWaitAdsServiceAvailable waiting for AdsManagerDelegate to be initialized...", kTag);
    co_await engine::DelayMs(1000);
    // `waited` counts one-second delays, not measured time. With a budget of 5 the fifth pass
    // still loops and the sixth gives up.
    if (++waited > budget) co_return false;
  }
  // Clamped again, so a manager that registers late still gets at least the minimum wait, and the
  // total can exceed the budget.
  const double remaining = ClampServiceWait(budget - waited);
  std::exception_ptr failure;
  try {
    AdsManagerDelegate* delegate = DelegateInstance();
    if (!delegate) co_return false;  // it went while we waited
    co_return co_await delegate->WaitAdsAvailable(remaining);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only through the catch above, as both paths of that try return, so `failure` is always
  // set. Rethrowing lets the exception's type choose the log line.
  try {
    std::rethrow_exception(failure);
  } catch (const AdsTimeoutException&) {
    Log::W("CheckAndWaitAdsServiceAvailable timeout after " + DictionaryExtensions::InvariantText(remaining) +
               " seconds",
           kTag);
  } catch (const engine::OperationCanceledException&) {
    Log::W("CheckAndWaitAdsServiceAvailable was cancelled", kTag);
  } catch (...) {
    Log::E("CheckAndWaitAdsServiceAvailable error: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
  co_return false;
}

engine::Task<std::shared_ptr<AdsDelegate>> AdsManagerDelegate::GetInterstitialAds(AdId) { return Placeholder(); }
engine::Task<std::shared_ptr<AdsDelegate>> AdsManagerDelegate::GetNativeInterstitialAds(AdId) { return Placeholder(); }
engine::Task<std::shared_ptr<AdsDelegate>> AdsManagerDelegate::GetRewardsAds() { return Placeholder(); }
engine::Task<std::shared_ptr<AdsDelegate>> AdsManagerDelegate::CreateBannerAds(std::string,
                                                                                std::shared_ptr<AdsLifecycleObserver>) {
  return Placeholder();
}

engine::Task<AdCause> AdsManagerDelegate::ValidateBanner(std::string scene, AdsValidator validator) {
  // The diagnostic scene skips the validator, and a missing validator counts as consent.
  if (scene == AdFullscreenConfig::DiagnosticScene || !validator) co_return AdCause::Success;
  co_return co_await validator() ? AdCause::Success : AdCause::InvalidRequest;
}

engine::Task<AdCause> AdsManagerDelegate::ValidateInterstitial(std::string scene, AdsValidator validator) {
  return GetAdsConfig().InterstitialConfig.Check(std::move(scene), std::move(validator));
}

engine::Task<AdCause> AdsManagerDelegate::ValidateNativeInterstitial(std::string scene, AdsValidator validator) {
  return GetAdsConfig().NativeInterstitialConfig.Check(std::move(scene), std::move(validator));
}

engine::Task<AdCause> AdsManagerDelegate::ValidateRewards(std::string scene, AdsValidator validator) {
  return GetAdsConfig().RewardedConfig.Check(std::move(scene), std::move(validator));
}

engine::Task<std::any> AdsManagerDelegate::Invoke(std::string, std::any) { return engine::FromResult(std::any()); }

std::shared_ptr<const IAdsProfile> AdsManagerDelegate::AdsProfile() const {
  // Each call builds a new object, so compare contents, not pointers. The namespace prefix is
  // needed because the plain name means this method here.
  return std::make_shared<const framework::AdsProfile>(RevaRuvCore::CurrentAppSpec()->AdsProfile());
}

AdCause AdsManagerDelegate::CanShowInterstitial(const std::string& scene) {
  return CheckImpGap(GetAdsConfig().InterstitialConfig, scene, "CanShowInterstitial(", "show ads too frequency");
}

AdCause AdsManagerDelegate::CanShowNativeInterstitial(const std::string& scene) {
  return CheckImpGap(GetAdsConfig().NativeInterstitialConfig, scene, "CanShowNativeInterstitial(",
                     "show native ads too frequency");
}

AdCause AdsManagerDelegate::CheckImpGap(const AdFullscreenConfig& config, const std::string& scene, const char* check,
                                        const char* refused) {
  const int64_t gapInMillis =
      static_cast<int64_t>(config.GetSceneImpGapInSeconds(scene, FullscreenAdsMinInterval())) * 1000;
  const int64_t now = DateTimeUtils::CurrentTimeInMillis();
  const int64_t hiddenAt = AsMillis(GetAdsProperty(LatestFullscreenAdsHiddenTimestamps));
  Log::D(std::string(check) + scene + "): now:" + std::to_string(now) + " hiddenAt:" + std::to_string(hiddenAt) +
             " impGapInMillis:" + std::to_string(gapInMillis),
         kTag);
  // With a 30 s gap, an ad hidden 20000 ms ago is refused and one hidden exactly 30000 ms ago
  // passes. If none was recorded, `hiddenAt` is 0 and the elapsed time is the whole of `now`. The
  // stored timestamp must come from the same clock as `now`.
  if (now - hiddenAt < gapInMillis) {
    Log::D(refused, kTag);
    return AdCause::TooFrequent;
  }
  return AdCause::Success;
}

}  // namespace mavo::sdk::framework
