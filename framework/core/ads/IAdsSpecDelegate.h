#pragma once
// The application's ad decisions: the engine of this launch and its own show rules.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/ads/AdsEventTrackingConfig.h"
#include "framework/core/ads/records/AdTypes.h"

namespace mavo::sdk::framework {

class MavoAdsSdk;

// Asked before the engine is started; false skips the start.
using DeferredInitPredictor = std::function<engine::Task<bool>()>;

class IAdsSpecDelegate {
 public:
  virtual ~IAdsSpecDelegate() = default;
  virtual engine::Task<std::shared_ptr<MavoAdsSdk>> BuildAdsSdk() = 0;
  // A game rule that overrides the interstitial frequency check; none: no rule.
  virtual std::optional<AdCause> CanShowInterstitial(const std::string& scene) { return std::nullopt; }
  virtual std::optional<AdCause> CanShowNativeInterstitial(const std::string& scene) { return std::nullopt; }
  virtual DeferredInitPredictor GetDeferredInitPredictor() { return {}; }
  // Which ad-event tracking sinks the engine builds; none: no sinks.
  virtual std::optional<AdsEventTrackingConfig> GetAdsEventTrackingConfig() { return std::nullopt; }
};

}  // namespace mavo::sdk::framework
