#pragma once
// The native interstitial units' report observer, added by their base's constructor: load
// requests, loads, failures, displays, clicks and closes.
#include <string>

#include "framework/core/ads/AdReportEventsObserver.h"

namespace mavo::sdk::framework {

class NativeInterstitialAdReportEventsObserver : public AdReportEventsObserver {
 public:
  NativeInterstitialAdReportEventsObserver() : AdReportEventsObserver(AdType::Native) {}
  std::string Name() const override { return "NativeInterstitialAdsReportEventsHandler"; }
};

}  // namespace mavo::sdk::framework
