#pragma once
// The static entry to the plug-in seam: the per-format engines and the ads service call these
// instead of holding a platform object. The first call of any operation, from any thread, makes
// the process's one `PlexaAdsAndroidApi` (the plug-in object and the gate's looper thread); every
// call is then forwarded to it unchanged, its answer and its errors included.
//
// When making it fails (no plug-in class, no activity), that error reaches the first caller and is
// kept: every later call raises the same error again without a new attempt. The load and show
// operations fail their task with it; the others throw it from the call itself.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/nativeads/jni/IPlexaAdsPlatformApi.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAdsSdk {
 public:
  PlexaAdsSdk() = delete;

  static engine::Task<bool> Initialize(const PlexaAdsProfile& adsProfile, RelayEventListener relayEventListener,
                                       AnalyticsEventListener analyticsEventListener);

  static engine::Task<int64_t> CreateBannerAd(std::string adsConfigJson);
  static engine::Task<void> InitializeBannerAd(int64_t engineID);
  static engine::Task<bool> LoadBannerAd(int64_t engineID);
  static engine::Task<bool> ShowBannerAd(int64_t engineID, const BannerShowRequest* showRequest);
  static engine::Task<bool> HideBannerAd(int64_t engineID);
  static engine::Task<std::string> GetBannerStatus(int64_t engineID);
  static engine::Task<bool> DestroyBannerAd(int64_t engineID);

  static engine::Task<int64_t> CreateInterstitialAd(std::string adsConfigJson);
  static engine::Task<void> InitializeInterstitialAd(int64_t engineID);
  static engine::Task<bool> LoadInterstitialAd(int64_t engineID);
  static engine::Task<bool> ShowInterstitialAd(int64_t engineID, const InterstitialShowRequest* showRequest);
  static engine::Task<std::string> GetInterstitialAdStatus(int64_t engineID);
  static engine::Task<bool> DestroyInterstitialAd(int64_t engineID);

  static engine::Task<int64_t> CreateNativeInterstitialAd(std::string adsConfigJson);
  static engine::Task<void> InitializeNativeInterstitialAd(int64_t engineID);
  static engine::Task<bool> LoadNativeInterstitialAd(int64_t engineID);
  static engine::Task<bool> ShowNativeInterstitialAd(int64_t engineID, const NativeInterstitialShowRequest* showRequest);
  static engine::Task<std::string> GetNativeInterstitialAdStatus(int64_t engineID);
  static engine::Task<bool> DestroyNativeInterstitialAd(int64_t engineID);

  static engine::Task<int64_t> CreateRewardedAd(std::string adsConfigJson);
  static engine::Task<void> InitializeRewardedAd(int64_t engineID);
  static engine::Task<bool> LoadRewardedAd(int64_t engineID);
  static engine::Task<bool> ShowRewardedAd(int64_t engineID, const RewardedShowRequest* showRequest);
  static engine::Task<std::string> GetRewardedAdStatus(int64_t engineID);
  static engine::Task<bool> DestroyRewardedAd(int64_t engineID);

  static engine::Task<void> OpenDebugger(std::string platform);
  static engine::Task<void> AfterAcceptPrivacy();
  static engine::Task<bool> IsTablet();
  static engine::Task<void> UpdateUid2Token(std::optional<std::string> uid2Token);
  static engine::Task<void> UpdateOrientation(PlexaAdsOrientation orientation);
  static engine::Task<void> ClearEngineCaches();
  static engine::Task<void> AxonEventTrace(std::optional<std::string> eventName,
                                           std::optional<platform::native::NativeMap> eventParam);

 private:
  // The platform object, made on first use (or the kept construction error, thrown).
  static IPlexaAdsPlatformApi& Api();
};

}  // namespace mavo::varozu::ads::plexaads
