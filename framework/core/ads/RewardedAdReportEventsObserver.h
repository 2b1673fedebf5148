#pragma once
// The rewarded units' report observer, added by their base's constructor: the interstitial's
// events and every reward (the first one ever also as "first_rads_rewarded").
#include <string>

#include "framework/core/ads/AdReportEventsObserver.h"

namespace mavo::sdk::framework {

class RewardedAdReportEventsObserver : public AdReportEventsObserver {
 public:
  RewardedAdReportEventsObserver() : AdReportEventsObserver(AdType::Rewarded) {}
  std::string Name() const override { return "RewardedAdsReportEventsHandler"; }
};

}  // namespace mavo::sdk::framework
