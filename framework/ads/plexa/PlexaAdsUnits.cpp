/*
 * Connects native ad engines to the framework's ad units, with one template for the three
 * full-screen formats and a separate class for the banner. `Create` must run first: it awaits the
 * native engine, stores it in `_state` and subscribes the handlers to its callbacks. Requests then
 * go from the unit to the stored engine and come back as an `AdCause`, an `AdState` or a bool,
 * while relay events come the other way, are turned into bundles and are dispatched under a key
 * made from the event's type. A unit without an engine still answers each request, with a fixed
 * result instead of an error.
 */
#include "framework/ads/plexa/PlexaAdsUnits.h"

#include "engine/core/Engine.h"
#include "framework/ads/plexa/PlexaAdsRelayEventBundleFactory.h"
#include "framework/core/log/Log.h"
#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"
#include "framework/nativeads/engines/PlexaAdsService.h"

namespace mavo::sdk::framework::ads::plexa {

using Factory = PlexaAdsRelayEventBundleFactory;

namespace {

// Picks the service call at compile time from the engine type. The last branch takes whatever is
// not one of the three full-screen engines, so a new format needs its own branch before it. This
// is no coroutine: it hands back the service's task itself, and a failure there surfaces where the
// caller awaits it.
template <class Engine>
engine::Task<std::shared_ptr<Engine>> CreateNative(std::string configJson) {
  plexaads::PlexaAdsService& service = plexaads::PlexaAdsService::Instance();
  if constexpr (std::is_same_v<Engine, plexaads::PlexaAdsInterstitialEngine>) {
    return service.CreateInterstitialAd(std::move(configJson));
  } else if constexpr (std::is_same_v<Engine, plexaads::PlexaAdsNativeInterstitialEngine>) {
    return service.CreateNativeInterstitialAd(std::move(configJson));
  } else if constexpr (std::is_same_v<Engine, plexaads::PlexaAdsRewardedEngine>) {
    return service.CreateRewardedAd(std::move(configJson));
  } else {
    return service.CreateBannerAd(std::move(configJson));
  }
}

// The C++ type of the event is its identity, so the key a handler dispatches and the key in
// `EventsMapping` match only when both name the same event type.
template <class E>
PlexaRelayEventKey Key() {
  return PlexaRelayEventKey(typeid(E));
}

// Once the engine is gone (static teardown at process exit, where a controller may still dispose
// its banner) the plug-in and its call gate are gone too: nothing is left to destroy.
bool PluginGone() { return engine::Engine::TryCurrent() == nullptr; }

}  // namespace

// --- full-screen units ---

template <class Traits>
engine::Task<void> PlexaAdsFullscreenAds<Traits>::Create(std::string configJson) {
  // A strong reference kept in the coroutine frame, so the unit outlives the suspension below even
  // if its last outside owner lets go. `lock()` gives null, without throwing, for a unit no
  // `shared_ptr` owns; such a unit is not protected. The other coroutines here do the same.
  auto keep = this->weak_from_this().lock();
  // Has to come before the next line, which moves the text away. The configuration therefore stays
  // recorded even when creating the engine throws.
  if constexpr (Traits::kKeepsConfig) _state.SetConfigJson(configJson);
  std::shared_ptr<Engine> nativeEngine = co_await CreateNative<Engine>(std::move(configJson));
  // Stored before the callbacks are bound, so a handler that runs at once already finds the engine
  // in `_state`.
  _state.SetEngine(nativeEngine);
  RegisterCallbacks(nativeEngine);
}

template <class Traits>
template <class E, class Handler>
void PlexaAdsFullscreenAds<Traits>::Bind(plexaads::PlexaAdsEvent<E>& event, Handler handler) {
  // Holding the unit weakly avoids a cycle, since the unit itself keeps the subscription. The raw
  // `this` is touched only after `lock()` succeeds, and the strong reference lasts until the
  // handler returns; an event arriving after the unit is gone is dropped.
  std::weak_ptr<AdsDelegate> weak = this->weak_from_this();
  _subscriptions.Add(event.Subscribe([weak, this, handler](const std::shared_ptr<const E>& relayEvent) {
    const auto unit = weak.lock();
    if (unit) (this->*handler)(relayEvent);
  }));
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::RegisterCallbacks(const std::shared_ptr<Engine>& nativeEngine) {
  // A null engine binds nothing, and the unit then gives its no-engine answers.
  if (!nativeEngine) return;
  auto& callback = nativeEngine->Callback();
  using Self = PlexaAdsFullscreenAds<Traits>;
  Bind(callback.OnAdLoaded, &Self::HandleAdLoaded);
  Bind(callback.OnAdLoadFailed, &Self::HandleAdLoadFailed);
  Bind(callback.OnAdDisplayed, &Self::HandleAdDisplayed);
  Bind(callback.OnAdDisplayFailed, &Self::HandleAdDisplayFailed);
  Bind(callback.OnAdHidden, &Self::HandleAdHidden);
  Bind(callback.OnAdClicked, &Self::HandleAdClicked);
  Bind(callback.OnAdRevenuePaid, &Self::HandleAdRevenuePaid);
  // `if constexpr` rather than a plain `if`: for the other formats this line is not instantiated,
  // so their callbacks need no `OnAdUserRewarded`.
  if constexpr (Traits::kRewards) Bind(callback.OnAdUserRewarded, &Self::HandleAdUserRewarded);
}

template <class Traits>
const std::map<PlexaRelayEventKey, AdEvent>& PlexaAdsFullscreenAds<Traits>::EventsMapping() const {
  // Built once per `Traits` on first use and shared by all units of that format. Paid revenue has
  // no entry, in line with its handler, which dispatches nothing.
  static const std::map<PlexaRelayEventKey, AdEvent> mapping = [] {
    std::map<PlexaRelayEventKey, AdEvent> m{
        {Key<plexaads::AdLoaded>(), AdEvent::AdLoaded},
        {Key<plexaads::AdLoadFailed>(), AdEvent::AdLoadFailed},
        {Key<plexaads::AdDisplayed>(), AdEvent::AdDisplayed},
        {Key<plexaads::AdDisplayFailed>(), AdEvent::AdDisplayFailed},
        {Key<plexaads::AdHidden>(), AdEvent::AdHidden},
        {Key<plexaads::AdClicked>(), AdEvent::AdClick},
    };
    if (Traits::kRewards) m.emplace(Key<plexaads::UserRewarded>(), AdEvent::AdRewarded);
    return m;
  }();
  return mapping;
}

template <class Traits>
engine::Task<AdState> PlexaAdsFullscreenAds<Traits>::GetState() {
  auto keep = this->weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  // No engine yet counts as `Created`, the same as an idle one.
  if (!nativeEngine) co_return AdState::Created;
  const std::string status = co_await nativeEngine->GetStatus();
  // Statuses are compared exactly, case included: "loaded" gives `Loaded`, but "Loaded" passes
  // every test and ends in the unknown branch.
  if (status.empty() || status == "idle") co_return AdState::Created;
  if (status == "loading") co_return AdState::Loading;
  // An ad on screen still reports `Loaded`; there is no separate state for showing.
  if (status == "loaded" || status == "showing") co_return AdState::Loaded;
  // The format decides whether an unrecognised status fails the task or comes back as `Unknown`,
  // so callers of a faulting format must expect an exception.
  if constexpr (Traits::kUnknownStatusFaults) {
    throw plexaads::ArgumentOutOfRangeException("status", status);
  } else {
    co_return AdState::Unknown;
  }
}

template <class Traits>
engine::Task<AdCause> PlexaAdsFullscreenAds<Traits>::RequestLoad() {
  auto keep = this->weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  if (!nativeEngine) co_return AdCause::LoadFailed;
  // `co_await` binds tighter than `?:`, so the awaited bool selects the cause. An exception from
  // the engine is not turned into `LoadFailed`; it leaves through the task.
  co_return co_await nativeEngine->LoadAd() ? AdCause::Success : AdCause::LoadFailed;
}

template <class Traits>
engine::Task<AdCause> PlexaAdsFullscreenAds<Traits>::RequestShow(std::string scene, bool, ObjectMap) {
  auto keep = this->weak_from_this().lock();
  // Set before the show starts because the displayed and rewarded handlers pass this placement as
  // the default for their bundles. It is replaced even when there is no engine to show.
  _state.SetPlacement(scene);
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  // The cause for a missing engine differs by format, so it comes from the traits.
  if (!nativeEngine) co_return Traits::kShowWithoutEngine;
  // Lives in the coroutine frame, so the pointer given to `ShowAd` stays valid until the await
  // finishes.
  const typename Traits::Request request(scene);
  co_return co_await nativeEngine->ShowAd(&request) ? AdCause::Success : AdCause::RequestFailed;
}

template <class Traits>
engine::Task<bool> PlexaAdsFullscreenAds<Traits>::RequestDispose() {
  auto keep = this->weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  // False here means no destroy call was made; otherwise the result is the engine's own answer.
  if (!nativeEngine || PluginGone()) co_return false;
  co_return co_await nativeEngine->DestroyAd();
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdLoaded(const std::shared_ptr<const plexaads::AdLoaded>& event) {
  Log::D(Line("Loaded"), TAG);
  this->DispatchEvent(Key<plexaads::AdLoaded>(), Factory::BuildLoadedBundle(*event).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdLoadFailed(const std::shared_ptr<const plexaads::AdLoadFailed>& event) {
  Log::D(Line("Load Failed"), TAG);
  this->DispatchEvent(Key<plexaads::AdLoadFailed>(), Factory::BuildLoadFailedBundle(*event).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdDisplayed(const std::shared_ptr<const plexaads::AdDisplayed>& event) {
  Log::D(Line("Displayed"), TAG);
  this->DispatchEvent(Key<plexaads::AdDisplayed>(), Factory::BuildDisplayedBundle(*event, _state.Placement()).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdDisplayFailed(
    const std::shared_ptr<const plexaads::AdDisplayFailed>& event) {
  Log::D(Line("Display Failed"), TAG);
  this->DispatchEvent(Key<plexaads::AdDisplayFailed>(), Factory::BuildDisplayFailedBundle(*event).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdHidden(const std::shared_ptr<const plexaads::AdHidden>& event) {
  Log::D(Line("Hidden"), TAG);
  this->DispatchEvent(Key<plexaads::AdHidden>(), Factory::BuildAdHiddenBundle(*event).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdClicked(const std::shared_ptr<const plexaads::AdClicked>& event) {
  Log::D(Line("Clicked"), TAG);
  this->DispatchEvent(Key<plexaads::AdClicked>(), Factory::BuildClickedBundle(*event).ToMap());
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdRevenuePaid(const std::shared_ptr<const plexaads::AdRevenuePaid>&) {
  // At most a log line: revenue is not dispatched as a unit event.
  if constexpr (Traits::kLogsRevenue) Log::D(Line("Revenue Paid"), TAG);
}

template <class Traits>
void PlexaAdsFullscreenAds<Traits>::HandleAdUserRewarded(const std::shared_ptr<const plexaads::UserRewarded>& event) {
  // The explicit instantiations below compile every member for each format, so the body must
  // vanish where there is no reward.
  if constexpr (Traits::kRewards) {
    Log::D(Line("Rewarded"), TAG);
    this->DispatchEvent(Key<plexaads::UserRewarded>(),
                        Factory::BuildRewardedBundle(*event, _state.Placement()).ToMap());
  }
}

// The template bodies live in this source file, so a new traits type needs its own line here or
// its users will not link.
template class PlexaAdsFullscreenAds<detail::InterstitialTraits>;
template class PlexaAdsFullscreenAds<detail::NativeInterstitialTraits>;
template class PlexaAdsFullscreenAds<detail::RewardedTraits>;

// --- banner ---

PlexaAdsBanner::PlexaAdsBanner(framework::AdUnitId adUnitId, std::shared_ptr<AdsLifecycleObserver> observer)
    : _adUnitId(std::move(adUnitId)) {
  // Only the observer is attached here. `weak_from_this()` is still empty inside a constructor, so
  // binding callbacks has to wait for `Create`.
  if (observer) AddObserver(std::move(observer));
}

engine::Task<void> PlexaAdsBanner::Create(std::string configJson) {
  auto keep = weak_from_this().lock();
  _state.SetConfigJson(configJson);
  std::shared_ptr<Engine> nativeEngine = co_await CreateNative<Engine>(std::move(configJson));
  _state.SetEngine(nativeEngine);
  RegisterCallbacks(nativeEngine);
}

// Displayed and hidden events are not subscribed for a banner, so its observers get neither from
// here.
void PlexaAdsBanner::RegisterCallbacks(const std::shared_ptr<Engine>& nativeEngine) {
  if (!nativeEngine) return;
  auto& callback = nativeEngine->Callback();
  std::weak_ptr<AdsDelegate> weak = weak_from_this();
  // The outer lambda may capture by reference because it is used only within this call. The inner
  // one outlives it and so copies the weak reference, `this` and the handler.
  auto bind = [&](auto& event, auto handler) {
    _subscriptions.Add(event.Subscribe([weak, this, handler](const auto& relayEvent) {
      const auto unit = weak.lock();
      if (unit) (this->*handler)(relayEvent);
    }));
  };
  bind(callback.OnAdLoaded, &PlexaAdsBanner::HandleAdLoaded);
  bind(callback.OnAdLoadFailed, &PlexaAdsBanner::HandleAdLoadFailed);
  bind(callback.OnAdClicked, &PlexaAdsBanner::HandleAdClicked);
  bind(callback.OnAdDisplayFailed, &PlexaAdsBanner::HandleAdDisplayFailed);
  bind(callback.OnAdRevenuePaid, &PlexaAdsBanner::HandleAdRevenuePaid);
}

const std::map<PlexaRelayEventKey, AdEvent>& PlexaAdsBanner::EventsMapping() const {
  // Must cover each key the banner handlers dispatch; a newly dispatched event needs an entry here
  // as well as a `bind` above.
  static const std::map<PlexaRelayEventKey, AdEvent> mapping{
      {Key<plexaads::AdLoaded>(), AdEvent::AdLoaded},
      {Key<plexaads::AdLoadFailed>(), AdEvent::AdLoadFailed},
      {Key<plexaads::AdClicked>(), AdEvent::AdClick},
      {Key<plexaads::AdDisplayFailed>(), AdEvent::AdDisplayFailed},
  };
  return mapping;
}

engine::Task<AdCause> PlexaAdsBanner::RequestLoad() {
  auto keep = weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  if (!nativeEngine) co_return AdCause::LoadFailed;
  co_return co_await nativeEngine->LoadAd() ? AdCause::Success : AdCause::LoadFailed;
}

engine::Task<AdCause> PlexaAdsBanner::RequestShow(std::string scene, bool, ObjectMap) {
  auto keep = weak_from_this().lock();
  // Recorded before the engine check, so the placement changes even when the call ends in
  // `RequestFailed`.
  _state.SetPlacement(scene);
  // Neither position nor offset: the plug-in's own defaults apply.
  const plexaads::BannerShowRequest request(scene);
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  if (!nativeEngine) co_return AdCause::RequestFailed;
  co_return co_await nativeEngine->ShowAd(&request) ? AdCause::Success : AdCause::RequestFailed;
}

engine::Task<bool> PlexaAdsBanner::RequestHide() {
  auto keep = weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  // Hiding has the same guard as disposing, as it too would call into the plug-in during teardown.
  if (!nativeEngine || PluginGone()) co_return false;
  co_return co_await nativeEngine->HideAd();
}

engine::Task<bool> PlexaAdsBanner::RequestDispose() {
  auto keep = weak_from_this().lock();
  const std::shared_ptr<Engine> nativeEngine = _state.EngineRef();
  if (!nativeEngine || PluginGone()) co_return false;
  co_return co_await nativeEngine->DestroyAd();
}

void PlexaAdsBanner::HandleAdLoaded(const std::shared_ptr<const plexaads::AdLoaded>& event) {
  Log::D("Banner Engine Loaded", TAG);
  DispatchEvent(Key<plexaads::AdLoaded>(), Factory::BuildLoadedBundle(*event).ToMap());
}

void PlexaAdsBanner::HandleAdLoadFailed(const std::shared_ptr<const plexaads::AdLoadFailed>& event) {
  Log::D("Banner Engine Load Failed", TAG);
  DispatchEvent(Key<plexaads::AdLoadFailed>(), Factory::BuildLoadFailedBundle(*event).ToMap());
}

void PlexaAdsBanner::HandleAdClicked(const std::shared_ptr<const plexaads::AdClicked>& event) {
  Log::D("Banner Engine Clicked", TAG);
  DispatchEvent(Key<plexaads::AdClicked>(), Factory::BuildClickedBundle(*event).ToMap());
}

void PlexaAdsBanner::HandleAdDisplayFailed(const std::shared_ptr<const plexaads::AdDisplayFailed>& event) {
  Log::D("Banner Engine Display Failed", TAG);
  DispatchEvent(Key<plexaads::AdDisplayFailed>(), Factory::BuildDisplayFailedBundle(*event).ToMap());
}

}  // namespace mavo::sdk::framework::ads::plexa
