// [MaxCallbackRouter] one SDK subscription per SDK and format however many units subscribe; each
// callback reaches only the subscriptions of its unit id, in their order; the SDK's subscription
// goes with the last unit's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ads/max/MaxCallbackRouter.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::AdInfo;
using platform::adnetwork::BannerCallbacks;
using platform::adnetwork::FullscreenCallbacks;
using testing::ScriptedMediationSdk;

// Subscribes callbacks with MaxCallbackRouter and raises them from a scripted SDK, to check who
// hears what and how many subscriptions the SDK itself holds. Each recording callback adds a line
// with its own tag to a shared list, so the list shows both the receivers and their order. The
// handles that Subscribe returns are what Unsubscribe takes. The tests release what they subscribe
// and check that the SDK's count falls back to zero.
FullscreenCallbacks Recording(std::vector<std::string>& heard, std::string who) {
  FullscreenCallbacks c;
  // The list is captured by reference and must outlive the subscription; the tag is captured by
  // copy because the parameter is gone once this function returns.
  c.onLoaded = [&heard, who](const std::string& unitId, const AdInfo&) { heard.push_back(who + " loaded " + unitId); };
  c.onReceivedReward = [&heard, who](const std::string& unitId, const platform::adnetwork::Reward& reward,
                                     const AdInfo&) { heard.push_back(who + " rewarded " + reward.label); };
  return c;
}

FRAMEWORK_TEST(MaxCallbackRouter, EachCallbackReachesOnlyItsUnitsOverOneSdkSubscriptionPerFormat) {
  ScriptedMediationSdk sdk;
  std::vector<std::string> heard;
  std::vector<MaxCallbackRouter::Subscription> ids;
  // Handle i belongs to unit "u" + i, so ids[7] is the first subscription of u7. The three added
  // after the loop sit at 50, 51 and 52.
  for (int i = 0; i < 50; ++i)
    ids.push_back(MaxCallbackRouter::Subscribe(sdk, AdFormat::Interstitial, "u" + std::to_string(i),
                                               Recording(heard, "i" + std::to_string(i))));
  ids.push_back(MaxCallbackRouter::Subscribe(sdk, AdFormat::Interstitial, "u7", Recording(heard, "second u7")));
  ids.push_back(MaxCallbackRouter::Subscribe(sdk, AdFormat::Rewarded, "u7", Recording(heard, "r7")));
  ids.push_back(MaxCallbackRouter::SubscribeBanner(sdk, "u7", BannerCallbacks{}));
  // 53 handles rest on three SDK subscriptions: interstitial, rewarded and banner.
  EXPECT_EQ(sdk.Subscribers(), 3) << "one per format";

  sdk.Interstitial([](const FullscreenCallbacks& c) { c.onLoaded("u7", ScriptedMediationSdk::Ad("u7")); });
  // No unit has this id, so the callback adds nothing to the list.
  sdk.Interstitial([](const FullscreenCallbacks& c) { c.onLoaded("nobody", ScriptedMediationSdk::Ad("nobody")); });
  sdk.Rewarded([](const FullscreenCallbacks& c) { c.onReceivedReward("u7", {"coins", 1}, ScriptedMediationSdk::Ad("u7")); });
  // i7 subscribed before the second u7 and is called first. The rewarded subscription of the same
  // unit id hears only its own format.
  EXPECT_EQ(heard, (std::vector<std::string>{"i7 loaded u7", "second u7 loaded u7", "r7 rewarded coins"}));

  heard.clear();
  MaxCallbackRouter::Unsubscribe(ids[7]);
  MaxCallbackRouter::Unsubscribe(ids[7]);  // a second time does nothing
  MaxCallbackRouter::Unsubscribe(0);
  sdk.Interstitial([](const FullscreenCallbacks& c) { c.onLoaded("u7", ScriptedMediationSdk::Ad("u7")); });
  // Removing one subscription of u7 leaves the other in place under the same id.
  EXPECT_EQ(heard, (std::vector<std::string>{"second u7 loaded u7"}));

  // ids[7] is released here once more, which the router has to tolerate.
  for (auto id : ids) MaxCallbackRouter::Unsubscribe(id);
  EXPECT_EQ(sdk.Subscribers(), 0) << "the SDK's subscriptions go with the last units'";
  heard.clear();
  // After the count fell to zero, a new unit must make the router subscribe to the SDK afresh.
  const auto again = MaxCallbackRouter::Subscribe(sdk, AdFormat::Interstitial, "u1", Recording(heard, "new"));
  EXPECT_EQ(sdk.Subscribers(), 1);
  sdk.Interstitial([](const FullscreenCallbacks& c) { c.onLoaded("u1", ScriptedMediationSdk::Ad("u1")); });
  EXPECT_EQ(heard, (std::vector<std::string>{"new loaded u1"}));
  MaxCallbackRouter::Unsubscribe(again);
}

FRAMEWORK_TEST(MaxCallbackRouter, TwoSdksKeepTheirOwnSubscriptions) {
  ScriptedMediationSdk first, second;
  std::vector<std::string> heard;
  const auto a = MaxCallbackRouter::Subscribe(first, AdFormat::Interstitial, "u1", Recording(heard, "first"));
  const auto b = MaxCallbackRouter::Subscribe(second, AdFormat::Interstitial, "u1", Recording(heard, "second"));
  // Both units share format and id, so only the SDK they were subscribed with tells them apart.
  second.Interstitial([](const FullscreenCallbacks& c) { c.onLoaded("u1", ScriptedMediationSdk::Ad("u1")); });
  EXPECT_EQ(heard, (std::vector<std::string>{"second loaded u1"}));
  MaxCallbackRouter::Unsubscribe(a);
  EXPECT_EQ(first.Subscribers(), 0);
  EXPECT_EQ(second.Subscribers(), 1);
  MaxCallbackRouter::Unsubscribe(b);
  EXPECT_EQ(second.Subscribers(), 0);
}

FRAMEWORK_TEST(MaxCallbackRouter, AHandlerMayUnsubscribeInItsOwnCallback) {
  ScriptedMediationSdk sdk;
  MaxCallbackRouter::Subscription id = 0;
  int calls = 0;
  FullscreenCallbacks c;
  // The handle is captured by reference because its value is known only once Subscribe has
  // returned, after this handler was built.
  c.onHidden = [&](const std::string&, const AdInfo&) {
    ++calls;
    MaxCallbackRouter::Unsubscribe(id);
  };
  id = MaxCallbackRouter::Subscribe(sdk, AdFormat::Interstitial, "u1", std::move(c));
  // The handler removes the only subscription, so the router also drops its SDK subscription while
  // the SDK is still raising the callback.
  sdk.Interstitial([](const FullscreenCallbacks& f) { f.onHidden("u1", ScriptedMediationSdk::Ad("u1")); });
  // Nobody is subscribed any more, so the count stays at 1.
  sdk.Interstitial([](const FullscreenCallbacks& f) { f.onHidden("u1", ScriptedMediationSdk::Ad("u1")); });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sdk.Subscribers(), 0);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
