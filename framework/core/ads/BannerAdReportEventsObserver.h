#pragma once
// The banner units' report observer, added by their base's constructor: load requests, rebuilds and clicks.
#include <string>

#include "framework/core/ads/AdReportEventsObserver.h"

namespace mavo::sdk::framework {

class BannerAdReportEventsObserver : public AdReportEventsObserver {
 public:
  BannerAdReportEventsObserver() : AdReportEventsObserver(AdType::Banner) {}
  std::string Name() const override { return "BannerAdReportEventsHandler"; }
};

}  // namespace mavo::sdk::framework
