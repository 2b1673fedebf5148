#include "framework/core/ads/AdsManagerDelegate.h"

#include <atomic>
#include <stdexcept>

#include "framework/core/log/Log.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

std::atomic<AdsManagerDelegate*>& Delegate() {
  static std::atomic<AdsManagerDelegate*> delegate{nullptr};
  return delegate;
}

int64_t AsMillis(const ObjectValue& value) {
  if (auto* wide = std::get_if<int64_t>(&value)) return *wide;
  if (auto* number = std::get_if<int32_t>(&value)) return *number;
  return 0;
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
  Delegate().compare_exchange_strong(expected, nullptr);
}

void AdsManagerDelegate::SetAdsProperty(const std::string& key, ObjectValue value) {
  std::lock_guard lock(_propertiesMutex);
  _adsGlobalProperties[key] = std::move(value);
}

ObjectValue AdsManagerDelegate::GetAdsProperty(const std::string& key) const {
  std::lock_guard lock(_propertiesMutex);
  auto found = _adsGlobalProperties.find(key);
  return found == _adsGlobalProperties.end() ? ObjectValue() : found->second;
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
  if (now - hiddenAt < gapInMillis) {
    Log::D(refused, kTag);
    return AdCause::TooFrequent;
  }
  return AdCause::Success;
}

}  // namespace mavo::sdk::framework
