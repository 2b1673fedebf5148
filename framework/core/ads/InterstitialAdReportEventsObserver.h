#pragma once
// The interstitial units' report observer, added by their base's constructor: load requests,
// rebuilds, loads, failures, displays, clicks and closes.
#include <string>

#include "framework/core/ads/AdReportEventsObserver.h"

namespace mavo::sdk::framework {

class InterstitialAdReportEventsObserver : public AdReportEventsObserver {
 public:
  InterstitialAdReportEventsObserver() : AdReportEventsObserver(AdType::Interstitial) {}
  std::string Name() const override { return "InterstitialAdsReportEventsHandler"; }
};

}  // namespace mavo::sdk::framework
