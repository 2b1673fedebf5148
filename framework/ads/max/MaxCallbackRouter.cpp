/*
 * Fans the SDK's ad callbacks out to units by ad unit id. One process-wide registry maps an SDK
 * and format to a router holding the callbacks per unit id, and maps a subscription id back to its
 * router and unit id, so the id alone is enough to remove it. The first subscription of a key
 * makes the SDK's own subscription with forwarders that see the router weakly. A callback copies
 * the matching routes under the registry's lock and runs them after letting go of it. Removing the
 * last subscription takes the router out under the lock and ends the SDK's subscription outside
 * it.
 */
#include "framework/ads/max/MaxCallbackRouter.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::BannerCallbacks;
using platform::adnetwork::FullscreenCallbacks;
using platform::adnetwork::MediationSdk;
using Subscription = MaxCallbackRouter::Subscription;

// One SDK subscription and the units' subscriptions behind it, by unit id.
struct RouterBase {
  virtual ~RouterBase() = default;
  // Drops one unit subscription; true once none is left.
  virtual bool Remove(Subscription id, const std::string& unitId) = 0;
  MediationSdk* sdk = nullptr;
  // Written once by `Add` when the router is made; `Unsubscribe` reads it back when the router
  // empties.
  Subscription sdkSubscription = 0;
};

template <class Callbacks>
struct Router final : RouterBase {
  bool Remove(Subscription id, const std::string& unitId) override {
    auto found = routes.find(unitId);
    if (found != routes.end()) {
      std::erase_if(found->second, [id](const auto& route) { return route.first == id; });
      // An empty list has to go with its last route, since `routes.empty()` is what tells
      // `Unsubscribe` that the SDK's subscription can end.
      if (found->second.empty()) routes.erase(found);
    }
    return routes.empty();
  }
  // Lists keep the order of subscription. The callbacks are shared and const, so a copied route
  // stays usable for a call in progress even if it is removed meanwhile.
  std::unordered_map<std::string, std::vector<std::pair<Subscription, std::shared_ptr<const Callbacks>>>> routes;
};

using Key = std::pair<MediationSdk*, int>;  // the SDK and 0 interstitial, 1 rewarded, 2 banner

// The mutex guards every field here and also the routes inside each router; the routers have no
// lock of their own.
struct Registry {
  std::mutex mutex;
  // Incremented before use, so the first id is 1 and 0 stays free to mean "no subscription".
  Subscription next = 0;
  std::map<Key, std::shared_ptr<RouterBase>> routers;
  std::unordered_map<Subscription, std::pair<Key, std::string>> places;
};

Registry& Shared() {
  static auto* registry = new Registry();  // never destroyed: units unsubscribe from static destructors
  return *registry;
}

// A snapshot of one unit's routes, empty when the router is gone or has none for the id. A
// subscription removed after the copy may still get this one callback.
template <class Callbacks>
std::vector<std::shared_ptr<const Callbacks>> RoutesOf(const std::weak_ptr<Router<Callbacks>>& weak,
                                                       const std::string& unitId) {
  std::vector<std::shared_ptr<const Callbacks>> out;
  std::lock_guard lock(Shared().mutex);
  const auto router = weak.lock();
  if (!router) return out;
  auto found = router->routes.find(unitId);
  if (found == router->routes.end()) return out;
  out.reserve(found->second.size());
  for (const auto& route : found->second) out.push_back(route.second);
  return out;
}

template <class Callbacks, class... Args>
std::function<void(const std::string&, const Args&...)> Forward(
    std::weak_ptr<Router<Callbacks>> router, std::function<void(const std::string&, const Args&...)> Callbacks::*member) {
  return [router = std::move(router), member](const std::string& unitId, const Args&... args) {
    // The copy is complete and the lock released before the first handler runs, so a handler may
    // itself subscribe or unsubscribe. With two routes for "u1" and one for "u2", a callback for
    // "u1" runs two handlers.
    for (const auto& callbacks : RoutesOf(router, unitId))
      if (const auto& handler = (*callbacks).*member) handler(unitId, args...);
  };
}

// Callbacks whose every given member forwards to the router's routes.
template <class Callbacks, class... Members>
Callbacks ForwardEach(const std::weak_ptr<Router<Callbacks>>& router, Members... members) {
  // Members not named by the caller stay empty functions.
  Callbacks c;
  ((c.*members = Forward(router, members)), ...);
  return c;
}

FullscreenCallbacks Forwarders(const std::weak_ptr<Router<FullscreenCallbacks>>& router) {
  using C = FullscreenCallbacks;
  return ForwardEach(router, &C::onLoaded, &C::onLoadFailed, &C::onDisplayed, &C::onDisplayFailed, &C::onClicked,
                     &C::onHidden, &C::onRevenuePaid, &C::onReviewCreativeIdGenerated, &C::onReceivedReward);
}

BannerCallbacks Forwarders(const std::weak_ptr<Router<BannerCallbacks>>& router) {
  using C = BannerCallbacks;
  return ForwardEach(router, &C::onLoaded, &C::onLoadFailed, &C::onClicked, &C::onRevenuePaid, &C::onExpanded,
                     &C::onCollapsed, &C::onReviewCreativeIdGenerated);
}

// `subscribe(forwarders)` makes the SDK's subscription for the first unit of the key.
template <class Callbacks, class SubscribeSdk>
Subscription Add(Key key, const std::string& unitId, Callbacks callbacks, SubscribeSdk subscribe) {
  Registry& registry = Shared();
  std::lock_guard lock(registry.mutex);
  std::shared_ptr<RouterBase>& slot = registry.routers[key];
  auto router = std::static_pointer_cast<Router<Callbacks>>(slot);
  const bool first = !router;
  if (first) {
    router = std::make_shared<Router<Callbacks>>();
    router->sdk = key.first;
    slot = router;
  }
  const Subscription id = ++registry.next;
  router->routes[unitId].emplace_back(id, std::make_shared<const Callbacks>(std::move(callbacks)));
  registry.places.emplace(id, std::make_pair(key, unitId));
  // Still under the lock, so no other thread can empty the router before its SDK subscription id
  // is stored.
  if (first) router->sdkSubscription = subscribe(Forwarders(std::weak_ptr<Router<Callbacks>>(router)));
  return id;
}

}  // namespace

Subscription MaxCallbackRouter::Subscribe(MediationSdk& sdk, AdFormat format, const std::string& unitId,
                                          FullscreenCallbacks callbacks) {
  // The lambda may capture by reference because `Add` calls it, if at all, before returning.
  return Add(Key{&sdk, format == AdFormat::Rewarded ? 1 : 0}, unitId, std::move(callbacks),
             [&](FullscreenCallbacks forwarders) { return sdk.Subscribe(format, std::move(forwarders)); });
}

Subscription MaxCallbackRouter::SubscribeBanner(MediationSdk& sdk, const std::string& unitId, BannerCallbacks callbacks) {
  return Add(Key{&sdk, 2}, unitId, std::move(callbacks),
             [&](BannerCallbacks forwarders) { return sdk.SubscribeBanner(std::move(forwarders)); });
}

void MaxCallbackRouter::Unsubscribe(Subscription subscription) {
  if (subscription == 0) return;
  MediationSdk* sdk = nullptr;
  Subscription sdkSubscription = 0;
  std::shared_ptr<RouterBase> emptied;  // let go of outside the lock
  {
    Registry& registry = Shared();
    std::lock_guard lock(registry.mutex);
    auto place = registry.places.find(subscription);
    if (place == registry.places.end()) return;
    // Moved into locals first, because the erase below destroys the entry.
    const auto [key, unitId] = std::move(place->second);
    registry.places.erase(place);
    auto router = registry.routers.find(key);
    // With two subscriptions on a key, removing the first ends here; removing the second goes on
    // to retire the router.
    if (router == registry.routers.end() || !router->second->Remove(subscription, unitId)) return;
    emptied = std::move(router->second);
    registry.routers.erase(router);
    sdk = emptied->sdk;
    sdkSubscription = emptied->sdkSubscription;
  }
  // Uses only values saved under the lock. If another thread has subscribed the same key since, it
  // has its own router and SDK subscription, which this call does not touch.
  sdk->Unsubscribe(sdkSubscription);
}

}  // namespace mavo::sdk::framework::ads
