#pragma once
// The MAX engine's interstitial: one per MAX interstitial unit id. It turns the framework's
// requests into calls on the mediation SDK (an optional Amazon bid before each load) and the
// SDK's interstitial callbacks into the framework's events, each with its bundle
// (MaxAdEventBundleFactory), on the rules of `MaxFullscreenUnit` (MaxAdUnit.h). Callbacks of
// other unit ids are not its own and change nothing. A paid impression goes to the engine's
// impression relay, not to the observers; review creative ids are kept in the unit's own cache.
// A show of a unit not loaded is refused; a hide is refused.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/ads/max/MaxAdUnit.h"
#include "framework/core/ads/InterstitialAd.h"

namespace mavo::sdk::framework::ads {

enum class InterstitialAdEvent { Loaded = 0, LoadFailed = 1, DisplayFailed = 2, Displayed = 3, Clicked = 4, Hidden = 5,
                                 AmazonRequestCompleted = 6 };

class MaxInterstitial final : public MaxFullscreenUnit<InterstitialAd<InterstitialAdEvent>> {
 public:
  static constexpr const char* TAG = "MaxInterstitial";
  static constexpr const char* AdTypeName = "interstitial";

  // An empty unit id is std::invalid_argument "adUnitId".
  MaxInterstitial(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId,
                  std::shared_ptr<MaxCustomAmazon> amazon, platform::adnetwork::MediationSdk& sdk,
                  std::shared_ptr<MaxImpressionRelay> relay);

  engine::Task<AdState> RefreshState() override { return RefreshFromSdk(false); }
  const std::map<InterstitialAdEvent, AdEvent>& EventsMapping() const override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<AdCause> RequestReset() override;
};

}  // namespace mavo::sdk::framework::ads
