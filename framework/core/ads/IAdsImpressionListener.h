#pragma once
// Hears every paid impression an engine reports.
#include "engine/core/Task.h"
#include "framework/core/ads/records/ImpressionData.h"

namespace mavo::sdk::framework {

class IAdsImpressionListener {
 public:
  virtual ~IAdsImpressionListener() = default;
  virtual engine::Task<void> OnAdsImpression(ImpressionData data) = 0;
};

}  // namespace mavo::sdk::framework
