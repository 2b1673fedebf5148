#pragma once
// A rewarded ad: full-screen, kept loaded and always allowed to show (the game decides when to
// offer one).
#include <memory>
#include <string>

#include "framework/core/ads/AdsKeeperHandler.h"
#include "framework/core/ads/RewardedAdReportEventsObserver.h"
#include "framework/core/ads/SingleAds.h"

namespace mavo::sdk::framework {

template <class T>
class RewardedAd : public SingleAds<T>, public IAdsKeeper {
 public:
  RewardedAd() { this->AddObserver(std::make_shared<RewardedAdReportEventsObserver>()); }
  framework::AdType AdType() const final { return framework::AdType::Rewarded; }
  AdCause ValidateShow(const std::string&, bool, const ObjectMap&) override { return AdCause::Success; }
};

}  // namespace mavo::sdk::framework
