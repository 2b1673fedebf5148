#pragma once
// The MAX units' subscriptions to the SDK's ad callbacks. The SDK tells each subscriber of a format
// about every unit of it; with one subscription a unit, every callback ran once per live unit. The
// router holds one SDK subscription per SDK and format while any unit is subscribed there and hands
// each callback only to the subscriptions of its unit id, in the order they were made. A handler
// runs outside the router's lock. Any thread.
//
//   auto id = MaxCallbackRouter::Subscribe(sdk, AdFormat::Interstitial, "u1", callbacks);
//   MaxCallbackRouter::Unsubscribe(id);   // the SDK's own subscription goes with the last one
#include <string>

#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {

class MaxCallbackRouter {
 public:
  using Subscription = platform::adnetwork::MediationSdk::Subscription;

  // `format`: Interstitial or Rewarded. Never 0.
  static Subscription Subscribe(platform::adnetwork::MediationSdk& sdk, platform::adnetwork::AdFormat format,
                                const std::string& unitId, platform::adnetwork::FullscreenCallbacks callbacks);
  static Subscription SubscribeBanner(platform::adnetwork::MediationSdk& sdk, const std::string& unitId,
                                      platform::adnetwork::BannerCallbacks callbacks);
  // 0 and an id already gone do nothing.
  static void Unsubscribe(Subscription subscription);
};

}  // namespace mavo::sdk::framework::ads
