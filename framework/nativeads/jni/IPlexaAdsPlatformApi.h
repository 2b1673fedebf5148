#pragma once
// The native ad bridge's seam to the platform's ad plug-in: start it with the profile and two
// listeners, manage one native ad engine per unit (create, initialise, load, show, state,
// destroy; hide for the banner only) by the engine id the plug-in gives out, and the plug-in-wide
// calls. Every operation answers an awaitable; a failure is the bridge's `PlexaAdsException`
// family (`AdOperationException` with the operation's name in its context). A false answer always
// comes from the plug-in, never from an error.
//
// The relay listener gets every ad event the plug-in reports, the analytics listener its analytics
// events; both are called on the plug-in's own threads and may be empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/native/NativeValue.h"
#include "framework/core/utils/EnumConvert.h"
#include "framework/nativeads/records/AdShowRequest.h"
#include "framework/nativeads/records/AnalyticsEvent.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/nativeads/relay/RelayEvent.h"

namespace mavo::varozu::ads::plexaads {

// The screen orientation handed to the plug-in.
enum class PlexaAdsOrientation : int32_t { portrait = 0, landscape = 1 };

inline std::span<const mavo::sdk::framework::EnumMember<PlexaAdsOrientation>> EnumMembers(PlexaAdsOrientation) {
  static constexpr mavo::sdk::framework::EnumMember<PlexaAdsOrientation> kMembers[] = {
      {"portrait", PlexaAdsOrientation::portrait}, {"landscape", PlexaAdsOrientation::landscape}};
  return kMembers;
}

using RelayEventListener = std::function<void(const std::shared_ptr<const RelayEvent>& relayEvent)>;
using AnalyticsEventListener = std::function<void(const AnalyticsEvent& analyticsEvent)>;

class IPlexaAdsPlatformApi {
 public:
  virtual ~IPlexaAdsPlatformApi() = default;

  // The profile is read before the call returns; the answer comes when the plug-in gives it.
  virtual engine::Task<bool> Initialize(const PlexaAdsProfile& adsProfile, RelayEventListener relayEventListener,
                                        AnalyticsEventListener analyticsEventListener) = 0;

  // Show requests may be null (the plug-in is sent none); they are read before the call returns.
  virtual engine::Task<int64_t> CreateBannerAd(std::string adsConfigJson) = 0;
  virtual engine::Task<void> InitializeBannerAd(int64_t engineID) = 0;
  virtual engine::Task<bool> LoadBannerAd(int64_t engineID) = 0;
  virtual engine::Task<bool> ShowBannerAd(int64_t engineID, const BannerShowRequest* showRequest) = 0;
  virtual engine::Task<bool> HideBannerAd(int64_t engineID) = 0;
  virtual engine::Task<std::string> GetBannerStatus(int64_t engineID) = 0;
  virtual engine::Task<bool> DestroyBannerAd(int64_t engineID) = 0;

  virtual engine::Task<int64_t> CreateInterstitialAd(std::string adsConfigJson) = 0;
  virtual engine::Task<void> InitializeInterstitialAd(int64_t engineID) = 0;
  virtual engine::Task<bool> LoadInterstitialAd(int64_t engineID) = 0;
  virtual engine::Task<bool> ShowInterstitialAd(int64_t engineID, const InterstitialShowRequest* showRequest) = 0;
  virtual engine::Task<std::string> GetInterstitialAdStatus(int64_t engineID) = 0;
  virtual engine::Task<bool> DestroyInterstitialAd(int64_t engineID) = 0;

  virtual engine::Task<int64_t> CreateNativeInterstitialAd(std::string adsConfigJson) = 0;
  virtual engine::Task<void> InitializeNativeInterstitialAd(int64_t engineID) = 0;
  virtual engine::Task<bool> LoadNativeInterstitialAd(int64_t engineID) = 0;
  virtual engine::Task<bool> ShowNativeInterstitialAd(int64_t engineID,
                                                      const NativeInterstitialShowRequest* showRequest) = 0;
  virtual engine::Task<std::string> GetNativeInterstitialAdStatus(int64_t engineID) = 0;
  virtual engine::Task<bool> DestroyNativeInterstitialAd(int64_t engineID) = 0;

  virtual engine::Task<int64_t> CreateRewardedAd(std::string adsConfigJson) = 0;
  virtual engine::Task<void> InitializeRewardedAd(int64_t engineID) = 0;
  virtual engine::Task<bool> LoadRewardedAd(int64_t engineID) = 0;
  virtual engine::Task<bool> ShowRewardedAd(int64_t engineID, const RewardedShowRequest* showRequest) = 0;
  virtual engine::Task<std::string> GetRewardedAdStatus(int64_t engineID) = 0;
  virtual engine::Task<bool> DestroyRewardedAd(int64_t engineID) = 0;

  // `platform` is an `AdPlatformType` name such as "MAX".
  virtual engine::Task<void> OpenDebugger(std::string platform) = 0;
  virtual engine::Task<void> AfterAcceptPrivacy() = 0;
  virtual engine::Task<bool> IsTablet() = 0;
  // A missing token is sent as "".
  virtual engine::Task<void> UpdateUid2Token(std::optional<std::string> uid2Token) = 0;
  virtual engine::Task<void> UpdateOrientation(PlexaAdsOrientation orientation) = 0;
  virtual engine::Task<void> ClearEngineCaches() = 0;
  // Never fails: problems are warning lines. A blank name is ignored; no or no parameters send null.
  virtual engine::Task<void> AxonEventTrace(std::optional<std::string> eventName,
                                            std::optional<platform::native::NativeMap> eventParam) = 0;
};

}  // namespace mavo::varozu::ads::plexaads
