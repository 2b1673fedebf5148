/*
 * Makes relay events from fixed sample values and records what callback objects raise, so a test
 * can feed events in and compare what comes out. Raised subscribes to a callback's events; each
 * one appends a name and a pointer under one mutex, which keeps both lists aligned by index. For
 * the plug-in side, a test notes a position in the recorded calls before a step and reads the
 * method names from there afterwards.
 */
#pragma once
// What the engine and service tests share: relay events of any kind for a (type, id), a recorder
// of what an engine's callback raised, and the plug-in's calls by method name.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/reactive/CompositeDisposable.h"
#include "framework/nativeads/engines/PlexaAdsCallbacks.h"
#include "framework/tests/nativeads/jni/PlexaJniTestSupport.h"
#include "platform/plexaadsplugin/PlexaAdsPluginLibrary.h"

namespace mavo::varozu::ads::plexaads::testing {

using PluginLibrary = ::platform::plexaadsplugin::PlexaAdsPluginLibrary;

enum class Kind { Loaded, LoadFailed, Displayed, DisplayFailed, Hidden, Clicked, Revenue, Rewarded };
// Kept by hand: a Kind added to the enum must be added here too, or loops over this array skip it.
inline constexpr Kind kAllKinds[] = {Kind::Loaded, Kind::LoadFailed, Kind::Displayed, Kind::DisplayFailed,
                                     Kind::Hidden, Kind::Clicked,    Kind::Revenue,   Kind::Rewarded};

inline std::shared_ptr<const RelayEvent> Event(Kind kind, AdType type, int64_t id) {
  PlexaAd ad(id, type, AdPlatformType::MAX, 0.0025, "unit");
  switch (kind) {
    case Kind::Loaded: return std::make_shared<AdLoaded>(ad);
    case Kind::LoadFailed:
      return std::make_shared<AdLoadFailed>(LoadFailedInfo(id, AdPlatformType::MAX, type, "unit", std::nullopt));
    case Kind::Displayed: return std::make_shared<AdDisplayed>(ad);
    case Kind::DisplayFailed: return std::make_shared<AdDisplayFailed>(ad, std::nullopt);
    case Kind::Hidden: return std::make_shared<AdHidden>(ad);
    case Kind::Clicked: return std::make_shared<AdClicked>(ad);
    case Kind::Revenue: return std::make_shared<AdRevenuePaid>(ad);
    case Kind::Rewarded: return std::make_shared<UserRewarded>(ad, std::nullopt);
  }
  return nullptr;
}

// Every event a callback raised, as "OnAdLoaded" … with the event it carried, in order.
class Raised {
 public:
  void Watch(PlexaAdsBannerCallback& callback) {
    Add("OnAdLoaded", callback.OnAdLoaded);
    Add("OnAdLoadFailed", callback.OnAdLoadFailed);
    Add("OnAdClicked", callback.OnAdClicked);
    Add("OnAdDisplayFailed", callback.OnAdDisplayFailed);
    Add("OnAdRevenuePaid", callback.OnAdRevenuePaid);
  }
  void Watch(PlexaAdsFullscreenCallback& callback) {
    Add("OnAdLoaded", callback.OnAdLoaded);
    Add("OnAdLoadFailed", callback.OnAdLoadFailed);
    Add("OnAdDisplayed", callback.OnAdDisplayed);
    Add("OnAdDisplayFailed", callback.OnAdDisplayFailed);
    Add("OnAdHidden", callback.OnAdHidden);
    Add("OnAdClicked", callback.OnAdClicked);
    Add("OnAdRevenuePaid", callback.OnAdRevenuePaid);
  }
  void Watch(PlexaAdsRewardedCallback& callback) {
    // Without the cast the call would resolve to this same overload and recurse without end.
    Watch(static_cast<PlexaAdsFullscreenCallback&>(callback));
    Add("OnAdUserRewarded", callback.OnAdUserRewarded);
  }

  std::vector<std::string> Names() const {
    std::lock_guard lock(_mutex);
    return _names;
  }
  // The pointers own nothing, so a test must keep the events alive for as long as it reads through
  // them.
  std::vector<const RelayEvent*> Events() const {
    std::lock_guard lock(_mutex);
    return _events;
  }

 private:
  template <class E>
  void Add(std::string name, PlexaAdsEvent<E>& event) {
    // The name is captured by value because the parameter dies when Add returns; the raw this
    // means the recorder must stay in place while the handler can still run.
    _subscriptions.Add(event.Subscribe([this, name](const std::shared_ptr<const E>& relayEvent) {
      std::lock_guard lock(_mutex);
      _names.push_back(name);
      _events.push_back(relayEvent.get());
    }));
  }

  mutable std::mutex _mutex;
  std::vector<std::string> _names;
  std::vector<const RelayEvent*> _events;
  // Declared last, so it is destroyed before the mutex and lists that its handlers touch.
  engine::CompositeDisposable _subscriptions;
};

// The plug-in's calls since `from` (an index into Calls()), by method name.
inline std::vector<std::string> MethodsSince(size_t from) {
  std::vector<std::string> methods;
  const auto calls = PluginLibrary::Calls();
  // With 5 recorded calls and from = 3 this returns calls 3 and 4; a start at or past the end
  // gives an empty list.
  for (size_t i = from; i < calls.size(); ++i) methods.push_back(calls[i].method);
  return methods;
}

}  // namespace mavo::varozu::ads::plexaads::testing
