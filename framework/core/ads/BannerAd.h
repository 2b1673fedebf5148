#pragma once
// A banner: not full-screen, not kept, always allowed to show; its callbacks only forward.
#include <memory>
#include <string>

#include "framework/core/ads/BannerAdReportEventsObserver.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::sdk::framework {

template <class T>
class BannerAd : public SingleAds<T> {
 public:
  BannerAd() { this->AddObserver(std::make_shared<BannerAdReportEventsObserver>()); }
  framework::AdType AdType() const final { return framework::AdType::Banner; }
  AdCause ValidateShow(const std::string&, bool, const ObjectMap&) override { return AdCause::Success; }
};

}  // namespace mavo::sdk::framework
