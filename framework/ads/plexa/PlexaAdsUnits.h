#pragma once
// The Plexa engine's ad units: one framework unit per format and ad unit id, each bound to one
// native engine of the bridge. `Create` asks the bridge for the native engine with a per-engine
// configuration JSON and subscribes the unit's handlers to that engine's callback; from then on
// the framework's unit logic drives it. The unit keeps no ad state: the plug-in owns the ad, and
// `GetState` asks it (the banner always answers Loading).
//
// A relay handler writes its debug line, builds the event's bundle (PlexaAdsRelayEventBundleFactory)
// and dispatches it on the thread the plug-in reported on; an error there reaches the bridge,
// which logs it. Events are keyed by the relay event's class. Paid impressions are the engine's
// (its revenue stream), never a unit event.
//
// The engine reference, the configuration and the placement are written on one thread (a create
// completes on the native call gate's, a show on the main thread) and read on the plug-in's, so
// they sit under a small lock. A handler holds its unit weakly: the bridge keeps every native
// engine, and so its callback lists, for the process.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/reactive/CompositeDisposable.h"
#include "framework/core/ads/BannerAd.h"
#include "framework/core/ads/InterstitialAd.h"
#include "framework/core/ads/NativeInterstitialAd.h"
#include "framework/core/ads/RewardedAd.h"
#include "framework/nativeads/engines/PlexaAdsEngines.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;

// The engine-event key of the Plexa units: the relay event's class.
using PlexaRelayEventKey = std::type_index;

namespace detail {

// What one full-screen format fixes: its names, its native engine and show request, and the
// answers that differ between formats.
struct InterstitialTraits {
  using Base = InterstitialAd<PlexaRelayEventKey>;
  using Engine = plexaads::PlexaAdsInterstitialEngine;
  using Request = plexaads::InterstitialShowRequest;
  static constexpr const char* kName = "PlexaAdsInterstitial";
  static constexpr const char* kLogName = "Interstitial";
  static constexpr AdCause kShowWithoutEngine = AdCause::RequestFailed;
  static constexpr bool kUnknownStatusFaults = true;
  static constexpr bool kKeepsConfig = true;
  static constexpr bool kRewards = false;
  static constexpr bool kLogsRevenue = false;
};

struct NativeInterstitialTraits {
  using Base = NativeInterstitialAd<PlexaRelayEventKey>;
  using Engine = plexaads::PlexaAdsNativeInterstitialEngine;
  using Request = plexaads::NativeInterstitialShowRequest;
  static constexpr const char* kName = "PlexaAdsNativeInterstitial";
  static constexpr const char* kLogName = "NativeInterstitial";
  static constexpr AdCause kShowWithoutEngine = AdCause::RequestFailed;
  static constexpr bool kUnknownStatusFaults = false;
  static constexpr bool kKeepsConfig = false;
  static constexpr bool kRewards = false;
  static constexpr bool kLogsRevenue = true;
};

struct RewardedTraits {
  using Base = RewardedAd<PlexaRelayEventKey>;
  using Engine = plexaads::PlexaAdsRewardedEngine;
  using Request = plexaads::RewardedShowRequest;
  static constexpr const char* kName = "PlexaAdsRewarded";
  static constexpr const char* kLogName = "Rewarded";
  static constexpr AdCause kShowWithoutEngine = AdCause::InvalidInstance;
  static constexpr bool kUnknownStatusFaults = true;
  static constexpr bool kKeepsConfig = true;
  static constexpr bool kRewards = true;
  static constexpr bool kLogsRevenue = false;
};

// The native engine, configuration and placement a unit shares between threads.
template <class Engine>
class UnitState {
 public:
  std::shared_ptr<Engine> EngineRef() const {
    std::lock_guard lock(_mutex);
    return _engine;
  }
  void SetEngine(std::shared_ptr<Engine> engine) {
    std::lock_guard lock(_mutex);
    _engine = std::move(engine);
  }
  std::optional<std::string> ConfigJson() const {
    std::lock_guard lock(_mutex);
    return _configJson;
  }
  void SetConfigJson(std::string json) {
    std::lock_guard lock(_mutex);
    _configJson = std::move(json);
  }
  std::optional<std::string> Placement() const {
    std::lock_guard lock(_mutex);
    return _placement;
  }
  void SetPlacement(std::string placement) {
    std::lock_guard lock(_mutex);
    _placement = std::move(placement);
  }

 private:
  mutable std::mutex _mutex;
  std::shared_ptr<Engine> _engine;
  std::optional<std::string> _configJson;
  std::optional<std::string> _placement;
};

}  // namespace detail

// Interstitial, native interstitial and rewarded.
//
// | request   | without a native engine                 | with one                                    |
// | load      | LoadFailed                              | LoadAd: true Success, false LoadFailed      |
// | show      | RequestFailed (rewarded InvalidInstance) | ShowAd: true Success, false RequestFailed  |
// | hide      | false, the plug-in is not asked         | the same                                    |
// | dispose   | false                                   | DestroyAd's answer; the engine stays bound  |
// | state     | Created                                 | "idle"/none Created, "loading" Loading,     |
// |           |                                         | "loaded"/"showing" Loaded; another text     |
// |           |                                         | faults on "status" (native: Unknown)        |
//
// The scene of a show is stored before anything else, so a displayed or rewarded event without a
// placement of its own carries the latest scene ("" before the first show).
template <class Traits>
class PlexaAdsFullscreenAds final : public Traits::Base {
 public:
  using Engine = typename Traits::Engine;
  static constexpr const char* TAG = Traits::kName;

  explicit PlexaAdsFullscreenAds(framework::AdUnitId adUnitId) : _adUnitId(std::move(adUnitId)) {}

  // Asks the bridge for the native engine; a failure fails the task and leaves the unit as it was
  // (the configuration excepted), so a later `Create` may try again.
  engine::Task<void> Create(std::string configJson);

  std::string TypeName() const override { return Traits::kName; }
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }
  const std::map<PlexaRelayEventKey, AdEvent>& EventsMapping() const override;
  engine::Task<AdState> GetState() override;
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override { return engine::FromResult(false); }
  engine::Task<bool> RequestDispose() override;

  std::shared_ptr<Engine> NativeEngine() const { return _state.EngineRef(); }
  // The configuration of the latest `Create` (none for the native interstitial, which keeps none).
  std::optional<std::string> AdConfigJson() const { return _state.ConfigJson(); }
  std::optional<std::string> Placement() const { return _state.Placement(); }

  // --- the native engine's callback ---
  void HandleAdLoaded(const std::shared_ptr<const plexaads::AdLoaded>& event);
  void HandleAdLoadFailed(const std::shared_ptr<const plexaads::AdLoadFailed>& event);
  void HandleAdDisplayed(const std::shared_ptr<const plexaads::AdDisplayed>& event);
  void HandleAdDisplayFailed(const std::shared_ptr<const plexaads::AdDisplayFailed>& event);
  void HandleAdHidden(const std::shared_ptr<const plexaads::AdHidden>& event);
  void HandleAdClicked(const std::shared_ptr<const plexaads::AdClicked>& event);
  void HandleAdRevenuePaid(const std::shared_ptr<const plexaads::AdRevenuePaid>& event);
  void HandleAdUserRewarded(const std::shared_ptr<const plexaads::UserRewarded>& event);

 private:
  void RegisterCallbacks(const std::shared_ptr<Engine>& nativeEngine);
  template <class E, class Handler>
  void Bind(plexaads::PlexaAdsEvent<E>& event, Handler handler);
  std::string Line(const char* what) const { return std::string(Traits::kLogName) + " Engine " + what; }

  const framework::AdUnitId _adUnitId;
  detail::UnitState<Engine> _state;
  engine::CompositeDisposable _subscriptions;
};

using PlexaAdsInterstitial = PlexaAdsFullscreenAds<detail::InterstitialTraits>;
using PlexaAdsNativeInterstitial = PlexaAdsFullscreenAds<detail::NativeInterstitialTraits>;
using PlexaAdsRewarded = PlexaAdsFullscreenAds<detail::RewardedTraits>;

// The banner: load, show, hide and dispose go to the native banner as they come; its state always
// reads Loading (the plug-in refreshes and shows it on its own). Shows carry only the placement.
// It hears loaded, load failed, clicked and display failed; revenue is the engine's.
class PlexaAdsBanner final : public BannerAd<PlexaRelayEventKey> {
 public:
  static constexpr const char* TAG = "PlexaAdsBanner";
  using Engine = plexaads::PlexaAdsBannerEngine;

  // A null observer adds none.
  PlexaAdsBanner(framework::AdUnitId adUnitId, std::shared_ptr<AdsLifecycleObserver> observer);

  engine::Task<void> Create(std::string configJson);

  std::string TypeName() const override { return TAG; }
  framework::AdUnitId AdUnitId() const override { return _adUnitId; }
  const std::map<PlexaRelayEventKey, AdEvent>& EventsMapping() const override;
  engine::Task<AdState> GetState() override { return engine::FromResult(AdState::Loading); }
  engine::Task<AdCause> RequestLoad() override;
  engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> RequestHide() override;
  engine::Task<bool> RequestDispose() override;

  std::shared_ptr<Engine> NativeEngine() const { return _state.EngineRef(); }
  std::optional<std::string> AdConfigJson() const { return _state.ConfigJson(); }
  std::optional<std::string> Placement() const { return _state.Placement(); }

  void HandleAdLoaded(const std::shared_ptr<const plexaads::AdLoaded>& event);
  void HandleAdLoadFailed(const std::shared_ptr<const plexaads::AdLoadFailed>& event);
  void HandleAdClicked(const std::shared_ptr<const plexaads::AdClicked>& event);
  void HandleAdDisplayFailed(const std::shared_ptr<const plexaads::AdDisplayFailed>& event);
  void HandleAdRevenuePaid(const std::shared_ptr<const plexaads::AdRevenuePaid>&) {}

 private:
  void RegisterCallbacks(const std::shared_ptr<Engine>& nativeEngine);

  const framework::AdUnitId _adUnitId;
  detail::UnitState<Engine> _state;
  engine::CompositeDisposable _subscriptions;
};

extern template class PlexaAdsFullscreenAds<detail::InterstitialTraits>;
extern template class PlexaAdsFullscreenAds<detail::NativeInterstitialTraits>;
extern template class PlexaAdsFullscreenAds<detail::RewardedTraits>;

}  // namespace mavo::sdk::framework::ads::plexa
