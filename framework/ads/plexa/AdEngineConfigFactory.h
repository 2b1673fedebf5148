#pragma once
// The engine configurations built from the app's own ads profile (the ads manager's current one,
// else the app description's): strategy Default, the format's unit id, platform MAX, and the Amazon
// slot only when the profile has an Amazon app id. The native interstitial takes the interstitial's
// slot and, without a unit of its own, the empty id. No state; every call reads the profile afresh.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/appspec/AdsProfile.h"

namespace mavo::sdk::framework::ads::plexa {

class AdEngineConfigFactory {
 public:
  static std::shared_ptr<const IAdsProfile> CurrentProfile();
  static bool HasAmazonAds(const IAdsProfile& profile);
  // None without Amazon ads or for a blank slot.
  static std::optional<std::string> ResolveAmazonSlotId(const IAdsProfile& profile,
                                                        const std::optional<AdSlotId>& slotId);

  // Completed tasks; a profile without the format's unit id fails the task.
  static engine::Task<std::string> BuildBannerAdsConfigJson();
  static engine::Task<std::string> BuildInterstitialAdsConfigJson();
  static engine::Task<std::string> BuildNativeInterstitialAdsConfigJson();
  static engine::Task<std::string> BuildRewardedAdsConfigJson();
};

}  // namespace mavo::sdk::framework::ads::plexa
