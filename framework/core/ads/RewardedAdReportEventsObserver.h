#pragma once
// The rewarded units' report observer, added by their base's constructor: it turns the unit's
// events into the format's analytics reports, which come with the impression and revenue work;
// until then it only carries its name.
#include <string>

#include "framework/core/ads/AdsLifecycleObserver.h"

namespace mavo::sdk::framework {

class RewardedAdReportEventsObserver : public AdsLifecycleObserver {
 public:
  std::string Name() const override { return "RewardedAdsReportEventsHandler"; }
};

}  // namespace mavo::sdk::framework
