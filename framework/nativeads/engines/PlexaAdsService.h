#pragma once
// The one object through which the mediation engine uses the native ad plug-in: it starts the
// plug-in, makes one engine per ad unit and keeps it under (ad type, engine id), routes each relay
// event the plug-in reports to that engine's callback, and republishes relay, revenue and plug-in
// analytics events as streams. Everything that crosses to the plug-in goes through `PlexaAdsSdk`.
//
//   auto& service = PlexaAdsService::Instance();
//   engine::Subscription analytics = service.AnalyticsEventStream().Subscribe(...);
//   bool started = co_await service.Initialize(profile);
//   std::shared_ptr<PlexaAdsInterstitialEngine> unit = co_await service.CreateInterstitialAd(configJson);
//   engine::Subscription loaded = unit->Callback().OnAdLoaded.Subscribe(...);
//
// Threads. Relay and analytics events arrive on the plug-in's threads, and the streams and the
// engine callbacks are called on that thread: handing work to the main thread is the subscriber's.
// Engines are registered (on whatever thread completed their start) while events are routed, so
// both maps sit under one reader-writer lock; nothing is ever removed from them. A relay event
// goes to the exact (type, id) entry; an interstitial with no entry falls back to the native
// interstitial of the same id and back the other way; any other miss is published only. What an
// engine callback raises is logged here ("Error in relay event callback: …", tag "PlexaAdsService")
// and never reaches the plug-in; a stream subscriber that throws is logged the same way and keeps
// neither the other subscribers nor the routing from the event.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "framework/nativeads/engines/PlexaAdsEngines.h"
#include "framework/nativeads/jni/IPlexaAdsPlatformApi.h"

namespace mavo::varozu::ads::plexaads {

class PlexaAdsService {
 public:
  static constexpr std::string_view TAG = "PlexaAdsService";
  using RelayCallback = std::function<void(const std::shared_ptr<const RelayEvent>& relayEvent)>;

  // Made on first use, from any thread, and kept for the process.
  static PlexaAdsService& Instance();

  PlexaAdsService(const PlexaAdsService&) = delete;
  PlexaAdsService& operator=(const PlexaAdsService&) = delete;

  // Each new subscriber gets the latest event at once (when there is one and it passes the
  // stream's filter), then every later one. Revenue: the relay events that are `AdRevenuePaid`.
  engine::Observable<std::shared_ptr<const RelayEvent>> RelayEventStream() const;
  engine::Observable<std::shared_ptr<const AnalyticsEvent>> AnalyticsEventStream() const;
  engine::Observable<std::shared_ptr<const AdRevenuePaid>> RevenuePaidStream() const;

  // True when the plug-in reports itself started; failures as `PlexaAdsSdk` raises them.
  engine::Task<bool> Initialize(const PlexaAdsProfile& plexaAdsProfile);

  // Make, create and initialise an engine, then register it (replacing one of the same type and
  // id). A failure is `AdOperationException` "Failed to create {type} ad engine: {cause}" with the
  // cause kept, and leaves both maps as they were; a type outside the five is an
  // ArgumentOutOfRangeException on "adType", unwrapped.
  engine::Task<std::shared_ptr<PlexaAdsBannerEngine>> CreateBannerAd(std::string configJson);
  engine::Task<std::shared_ptr<PlexaAdsInterstitialEngine>> CreateInterstitialAd(std::string configJson);
  engine::Task<std::shared_ptr<PlexaAdsNativeInterstitialEngine>> CreateNativeInterstitialAd(std::string configJson);
  engine::Task<std::shared_ptr<PlexaAdsRewardedEngine>> CreateRewardedAd(std::string configJson);
  engine::Task<std::shared_ptr<IPlexaAdsEngine>> CreateAdEngine(plexaads::AdType adType, std::string configJson);

  // The registered engine of that format and id; null when there is none or it is of another class.
  std::shared_ptr<PlexaAdsBannerEngine> GetBannerAdEngine(int32_t engineId) const;
  std::shared_ptr<PlexaAdsInterstitialEngine> GetInterstitialAdEngine(int32_t engineId) const;
  std::shared_ptr<PlexaAdsNativeInterstitialEngine> GetNativeInterstitialAdEngine(int32_t engineId) const;
  std::shared_ptr<PlexaAdsRewardedEngine> GetRewardedAdEngine(int32_t engineId) const;

  // Passed through to `PlexaAdsSdk` unchanged, failures included.
  engine::Task<void> OpenDebugger(AdPlatformType adPlatform);
  engine::Task<void> UpdateUid2Token(std::optional<std::string> uid2Token);
  engine::Task<void> UpdateOrientation(PlexaAdsOrientation orientation);
  engine::Task<void> AfterAcceptPrivacy();
  engine::Task<bool> IsTablet();
  // The plug-in's caches only: every registered engine and callback stays.
  engine::Task<void> ClearEngineCaches();
  engine::Task<void> AxonEventTrace(std::optional<std::string> eventName,
                                    std::optional<platform::native::NativeMap> eventParam);

  // The listeners handed to the plug-in; they never throw.
  void OnRelayEvent(const std::shared_ptr<const RelayEvent>& relayEvent);
  void OnAnalyticsEvent(const AnalyticsEvent& analyticsEvent);

 private:
  struct Key {
    plexaads::AdType adType;
    int64_t engineId;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const noexcept {
      return std::hash<int64_t>()(key.engineId * 8 + static_cast<int64_t>(key.adType));
    }
  };

  PlexaAdsService() = default;
  // Tests start again with empty maps and streams without a latest event.
  void Reset();
  std::shared_ptr<const RelayCallback> FindCallback(plexaads::AdType adType, int64_t engineId) const;
  template <class Engine>
  std::shared_ptr<Engine> Find(plexaads::AdType adType, int32_t engineId) const;

  // Listeners of an earlier start are dropped after a reset; a reset waits for their deliveries.
  std::shared_mutex _generationMutex;
  uint64_t _generation = 0;  // under _generationMutex
  mutable std::shared_mutex _mapsMutex;
  std::unordered_map<Key, std::shared_ptr<IPlexaAdsEngine>, KeyHash> _adsEnginesMap;           // under _mapsMutex
  std::unordered_map<Key, std::shared_ptr<const RelayCallback>, KeyHash> _relayEventCallbacks;  // under _mapsMutex
  // Null stands for "no event yet".
  engine::BehaviorSubject<std::shared_ptr<const RelayEvent>> _relayEventSubject{nullptr};
  engine::BehaviorSubject<std::shared_ptr<const AnalyticsEvent>> _analyticsSubject{nullptr};

  friend struct PlexaAdsServiceAccess;
};

}  // namespace mavo::varozu::ads::plexaads
