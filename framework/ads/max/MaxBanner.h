#pragma once
// The MAX engine's banner: a new unit for every banner the framework asks for, not cached and no
// keeper. Every load creates the SDK's banner of the unit id afresh (bottom centre, not
// adaptive, opaque black, its automatic refresh stopped) and loads it; a show starts the
// refresh, a hide stops it. While the refresh runs, each new ad arrives as another loaded
// callback: `Displayed` is dispatched once per banner life (before the first `Loaded`), `Hidden`
// once (at the first hide). A dispose destroys the SDK's banner and starts a new life; a later
// load subscribes again.
//
// The rest is `MaxAdUnit`'s (MaxAdUnit.h); the first-time flags are atomic too.
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/ads/max/MaxAdUnit.h"
#include "framework/core/ads/BannerAd.h"

namespace mavo::sdk::framework {
class AdsLifecycleObserver;
}

namespace mavo::sdk::framework::ads {

enum class BannerAdEvent { Loaded = 0, LoadFailed = 1, Hidden = 2, DisplayFailed = 3, Displayed = 4, Clicked = 5,
                           AmazonRequestCompleted = 6 };

class MaxBanner final : public MaxAdUnit<BannerAd<BannerAdEvent>> {
 public:
  static constexpr const char* TAG = "MaxBanner";
  static constexpr const char* AdTypeName = "banner";

  // An empty unit id is MaxAdsException InvalidArgument "横幅广告单元ID不能为空"; `observer`, when
  // given, joins the unit's lifecycle observers.
  MaxBanner(framework::AdUnitId adUnitId, std::optional<AdSlotId> amazonSlotId, std::shared_ptr<MaxCustomAmazon> amazon,
            std::shared_ptr<AdsLifecycleObserver> observer, platform::adnetwork::MediationSdk& sdk,
            std::shared_ptr<MaxImpressionRelay> relay);

  const std::map<BannerAdEvent, AdEvent>& EventsMapping() const override;
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<bool> RequestDispose() override;

  // --- the SDK's banner callbacks of its own ---
  void HandleLoaded(const std::string& unitId, const AdInfo& ad);
  void HandleReviewCreativeIdGenerated(const std::string& unitId, const std::string& reviewCreativeId, const AdInfo& ad);
  void HandleExpanded(const std::string&, const AdInfo&) {}
  void HandleCollapsed(const std::string&, const AdInfo&) {}

 private:
  void Subscribe();
  void HandleAmazonRequestCompleted(bool success, int64_t elapsedMs) override;

  std::atomic<bool> _isFirstDisplayed{true};
  std::atomic<bool> _isFirstHidden{true};
};

}  // namespace mavo::sdk::framework::ads
