/*
 * Runs a controller's ads: it binds the full-screen units served by the manager delegate, shows
 * them as awaitable requests, and drives one banner shared by all controllers. A full-screen
 * request opens an opportunity, waits for the service, settles any request still open, shows the
 * unit and ends the opportunity with the outcome. It then waits on an AdsCompleter, which the
 * unit's hidden or display-failed callback completes. The opportunity map has its own mutex; the
 * completer, the bound units and the banner state belong to the main thread, so the roads switch
 * back to it after their waits. The banner is loaded when the service, the controller and the
 * network are ready, and a subscription held between resume and pause shows or hides it.
 */
#include "framework/core/ads/AdsController.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Timers.h"
#include "engine/reactive/CombineLatest.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/timers/UniTimer.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// The class itself: no namespaces, no template arguments.
std::string ClassName(const std::type_info& type) {
  // A name without '<' makes find answer npos, and substr then keeps it whole; "Screen<int>" is
  // cut to "Screen".
  const std::string name = engine::Demangle(type.name());
  return name.substr(0, name.find('<'));
}

const char* Bool(bool value) { return value ? "True" : "False"; }
int64_t NowMs() { return DateTimeUtils::CurrentTimeInMillis(); }

// The banner every controller shows: made once, shown and hidden on the main thread. Its
// observers unsubscribe from it at exit, so it is never destroyed.
struct SharedBanner {
  // Lives apart from the unit: controllers can add their observers before a banner exists, and the
  // same composite is handed to each unit that FetchBanner creates.
  std::shared_ptr<CompositeAdsLifecycleObserver> observer = std::make_shared<CompositeAdsLifecycleObserver>();
  std::shared_ptr<AdsLifecycleObserver> handlers;  // the banner's own callbacks, first of the observers
  std::shared_ptr<AdsDelegate> unit;
  // The creation under way, if any. Callers that arrive meanwhile await this same task, so they do
  // not create a second unit.
  std::optional<engine::Task<std::shared_ptr<AdsDelegate>>> creating;
  std::string scene;
  // True from the moment a load is requested until it is refused or the banner is disposed.
  // Whether an ad has actually arrived is told by `loaded`.
  bool isLoad = false;
  // Loads and failures since the last successful show, sent with bads_hide and restarted by
  // ShowBannerAsync.
  int loadedCount = 0;
  int failedCount = 0;
  // Unix ms of the last load or the last show attempt, 0 before either. The auto-dispose timer
  // measures the banner's silence from here.
  int64_t latestLoadedAt = 0;
  std::string waterfallName;
  UniTimer checkTimer;
  // Controllers that initialised the banner and have not closed it, each counted at most once
  // through its own _bannerCounted. The timer reloads a disposed banner only while this is above
  // zero.
  int referenceCount = 0;
  engine::ReactiveProperty<bool> loaded{false};
  engine::ReactiveProperty<bool> shown{false};
  // One slot for all controllers: a resume stores its subscription here and a pause disposes
  // whatever it holds. The pause of the outgoing screen therefore has to come before the resume of
  // the next one.
  engine::Subscription visibility;
};

SharedBanner& Banner() {
  static auto* banner = new SharedBanner();
  return *banner;
}

// The visibility subscription goes first, because it listens to `loaded` and would otherwise call
// ShowOrHide when the flags are cleared below. The handlers must be dropped together with the
// cleared composite: FetchBanner adds them again only when the pointer is null.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  SharedBanner& banner = Banner();
  banner.visibility.Dispose();
  banner.checkTimer.Dispose();
  banner.observer->Clear();
  banner.handlers.reset();
  banner.unit.reset();
  banner.creating.reset();
  banner.scene.clear();
  banner.isLoad = false;
  banner.loadedCount = banner.failedCount = banner.referenceCount = 0;
  banner.latestLoadedAt = 0;
  banner.waterfallName.clear();
  banner.loaded.Set(false);
  banner.shown.Set(false);
});

ObjectMap HideParameters() {
  return {{"loaded_times", int32_t{Banner().loadedCount}}, {"failed_times", int32_t{Banner().failedCount}}};
}

void LogBannerHide() {
  AnalyticsUtils::LogEventEx("bads_hide", Banner().scene, std::nullopt, std::nullopt, HideParameters());
}

// Both strings are taken by value because they are lowered in place. The lambda takes an unsigned
// char, since std::tolower is undefined for negative values, which a plain char can hold. An empty
// part is found in any text.
bool ContainsNoCase(std::string text, std::string part) {
  auto lower = [](std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  };
  lower(text);
  lower(part);
  return text.find(part) != std::string::npos;
}

// The hub's records are kept on the main thread: an opportunity ended on an engine's thread is
// recorded in the next main-thread step.
void SendRecord(const char* name, ObjectMap parameters) {
  // With no engine alive the record is logged at once on the calling thread. When it is posted,
  // the parameters move into the closure but `name` travels as a bare pointer, so callers must
  // pass a string that outlives the step, such as a literal.
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live || live->IsMainThread()) {
    AnalyticsUtils::LogMavoEvent(name, parameters);
    return;
  }
  live->PostToMain([name, parameters = std::move(parameters)] { AnalyticsUtils::LogMavoEvent(name, parameters); });
}

AdsManagerDelegate* Service() { return AdsManagerDelegate::DelegateInstance(); }

// Without a service the user counts as not premium.
bool PremiumUser() {
  AdsManagerDelegate* service = Service();
  return service && service->IsPurchasedNoAd();
}

}  // namespace

AdsController::AdsController(std::shared_ptr<AdsLifecycleObserver> bannerObserver,
                             std::shared_ptr<AdsLifecycleObserver> interstitialObserver,
                             std::shared_ptr<AdsLifecycleObserver> rewardedObserver)
    : _externalBannerObserver(std::move(bannerObserver)),
      _externalInterstitialObserver(std::move(interstitialObserver)),
      _externalRewardedObserver(std::move(rewardedObserver)) {
  // The banner's composite exists before any unit, so its external observer can be added here. The
  // other two wait for Rebind, which adds them once a unit has been fetched.
  if (_externalBannerObserver) Banner().observer->AddObserver(_externalBannerObserver);
}

// --- completer ---

AdsCompleter::AdsCompleter(AdType type) : _type(type), _at(NowMs()) {}

void AdsCompleter::SetSuccess() {
  Log::D("AdsCompleter success!", kTag);
  Complete(AdsResult::Success(_type));
}

void AdsCompleter::SetError(AdCause cause) {
  Log::D(std::string("AdsCompleter error! ") + AdCauseName(cause), kTag);
  Complete(AdsResult::Build(_type, cause));
}

void AdsCompleter::Close() {
  Log::D("AdsCompleter close with ignore!", kTag);
  Complete(AdsResult::Build(_type, AdCause::Ignore));
}

// The first result wins: TrySetResult leaves a completed request alone, so a late close or timeout
// changes nothing. The posted step carries a copy of the source rather than `this`, because the
// completer may be gone by then. Until that step runs, IsCompleted can still answer false.
void AdsCompleter::Complete(AdsResult result) {
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live || live->IsMainThread()) {
    _source.TrySetResult(std::move(result));
    return;
  }
  live->PostToMain([source = _source, result = std::move(result)]() mutable { source.TrySetResult(std::move(result)); });
}

// Age of the request by the wall clock, counted from the completer's construction in Track, that
// is, after the ad was shown. ResolveAdsConflictIfNeeded compares it with ConflictMs.
int64_t AdsCompleter::ElapsedMilliseconds() const { return NowMs() - _at; }

// The loaded subscriptions write into this controller's subjects through a reference, so they end
// before anything else is torn down.
AdsController::~AdsController() {
  _interstitialLoadedSubscription.Dispose();
  _nativeInterstitialLoadedSubscription.Dispose();
  _rewardedLoadedSubscription.Dispose();
  // The units outlive the controller (the engine keeps them): they stop telling its observers.
  auto detach = [](const std::shared_ptr<AdsDelegate>& unit, const std::shared_ptr<AdsLifecycleObserver>& own,
                   const std::shared_ptr<AdsLifecycleObserver>& external) {
    // A format that was never fetched has no unit to detach from.
    if (!unit) return;
    if (own) unit->RemoveObserver(own);
    if (external) unit->RemoveObserver(external);
  };
  detach(_interstitialAds, _interstitialObserver, _externalInterstitialObserver);
  // Native interstitials share the external observer of the interstitials, so it has to be taken
  // off both units.
  detach(_nativeInterstitialAds, _nativeInterstitialObserver, _externalInterstitialObserver);
  detach(_rewardedAds, _rewardedObserver, _externalRewardedObserver);
  if (_externalBannerObserver) Banner().observer->RemoveObserver(_externalBannerObserver);
}

// SupportedAdTypes is this controller's own list; whether the service offers a format is a
// separate question, which the banner and native steps ask through SupportsType. Formats without a
// case here are skipped.
void AdsController::Initialize(const LifecycleBinding& binding) {
  LifecycleController::Initialize(binding);
  for (AdType type : SupportedAdTypes()) {
    switch (type) {
      case AdType::Banner: InitializeBanner(); break;
      case AdType::Interstitial: BindInterstitialAd(); break;
      case AdType::Rewarded: BindRewardedAd(); break;
      case AdType::Native: BindNativeInterstitialAd(); break;
      default: break;
    }
  }
}

// This source emits nothing. CombineLatest needs a value from each of its sources, so with this
// answer neither the load in InitializeBanner nor the show or hide in BannerProcessResumed is
// triggered.
engine::Observable<bool> AdsController::LoadBannerWhenReady() const {
  return engine::Observable<bool>([](engine::Observer<bool>) { return engine::Subscription(); });
}

// True when another route covers this one. OnPaused asks it before hiding, so a pause with this
// route still on top does not hide the banner there.
bool AdsController::ShouldHide() const { return !CurrentLifecycleInfo().IsTopRoute; }

CompositeAdsLifecycleObserver& AdsController::BannerObserver() { return *Banner().observer; }

std::string AdsController::TypeName() const { return ClassName(typeid(*this)); }

bool AdsController::SupportsType(AdType type) const {
  AdsManagerDelegate* service = AdsManagerDelegate::DelegateInstance();
  return service && service->GetSupportedAdType().count(type) > 0;
}

// Fetches the format's unit when the service reports that it is initialised; a false value is
// passed over. The subscription holds the controller weakly, so it does not keep it alive.
// weak_from_this yields an empty pointer unless a shared_ptr already owns the controller, so this
// must not run from the constructor.
void AdsController::BindOnInitialized(AdType type) {
  AdsManagerDelegate* service = AdsManagerDelegate::DelegateInstance();
  if (!service) {
    Log::E("Observable SDK initialized error! AdsManagerDelegate not initialized", kTag);
    return;
  }
  std::weak_ptr<AdsController> weak = weak_from_this();
  AddSubscription(service->ObservableInitialized().Subscribe(
      [weak, type](const bool& initialized) {
        auto self = weak.lock();
        if (!initialized || !self) return;
        // The returned unit is not needed: each getter binds the controller's observers to it as a
        // side effect. Types other than Native and Rewarded take the interstitial road.
        engine::Forget(type == AdType::Native     ? self->GetNativeInterstitial()
                       : type == AdType::Rewarded ? self->GetRewarded(false)
                                                  : self->GetInterstitial());
      },
      [](std::exception_ptr error) {
        Log::E("Observable SDK initialized error! " + engine::DescribeException(error), kTag);
      }));
}

void AdsController::BindInterstitialAd() { BindOnInitialized(AdType::Interstitial); }

void AdsController::BindNativeInterstitialAd() {
  if (!SupportsType(AdType::Native)) {
    Log::W("Native interstitial ads are not supported, skip binding.", kTag);
    return;
  }
  BindOnInitialized(AdType::Native);
}

void AdsController::BindRewardedAd() {
  // `force` rebinds even when the same unit comes back. Rebind takes the observers off before
  // adding them, so the unit does not tell them twice.
  engine::Forget(GetRewarded(true));
  // An engine that serves units only once started answers a placeholder before that: ask again then,
  // or the loaded flag would follow the placeholder until the first show.
  BindOnInitialized(AdType::Rewarded);
}


// Builds the observer through which a unit reaches this controller's handlers. Types other than
// Interstitial and Native get the rewarded set, which also listens for the reward, because a
// rewarded close alone does not tell success from failure.
std::shared_ptr<AdsLifecycleObserver> AdsController::MakeOwnObserver(AdType type) {
  std::weak_ptr<AdsController> weak = weak_from_this();
  // Turns a member handler into a callback that does nothing once the controller is gone. The
  // locked pointer also keeps the controller alive while the handler runs.
  auto call = [weak](void (AdsController::*handler)(const AdsBundle&)) -> AdsCallback {
    return [weak, handler](const AdsBundle& bundle) {
      if (auto self = weak.lock()) ((*self).*handler)(bundle);
    };
  };
  AdsLifecycleObserverDelegate::Callbacks callbacks;
  switch (type) {
    case AdType::Interstitial:
      callbacks.onAdDisplayFailed = call(&AdsController::OnInterstitialAdDisplayFailed);
      callbacks.onAdHidden = call(&AdsController::OnInterstitialAdHidden);
      break;
    case AdType::Native:
      callbacks.onAdDisplayFailed = call(&AdsController::OnNativeInterstitialAdDisplayFailed);
      callbacks.onAdHidden = call(&AdsController::OnNativeInterstitialAdHidden);
      break;
    default:
      callbacks.onAdDisplayFailed = call(&AdsController::OnRewardedAdDisplayFailed);
      callbacks.onAdDisplayed = call(&AdsController::OnRewardedAdDisplayed);
      callbacks.onAdHidden = call(&AdsController::OnRewardedAdHidden);
      callbacks.onAdRewarded = call(&AdsController::OnRewardedAdRewarded);
      break;
  }
  // What completes a show runs on the main thread, whichever thread the engine raised it on.
  return std::make_shared<AdsLifecycleObserverDelegate>(std::move(callbacks), /*runOnMainThread=*/true);
}

// Moves the observers and the loaded subscription from the old unit to the new one. The old unit
// is released first, so its events no longer reach this controller, for instance when a
// placeholder gives way to a real unit. `own` must be set by the caller beforehand. `loadedLine`
// is captured as a pointer and must outlive the subscription; the callers pass literals.
void AdsController::Rebind(std::shared_ptr<AdsDelegate>& bound, const std::shared_ptr<AdsLifecycleObserver>& own,
                           const std::shared_ptr<AdsLifecycleObserver>& external,
                           engine::Subscription& loadedSubscription, engine::ReactiveProperty<bool>& loaded,
                           std::shared_ptr<AdsDelegate> unit, const char* loadedLine) {
  if (bound) {
    bound->RemoveObserver(own);
    if (external) bound->RemoveObserver(external);
  }
  loadedSubscription.Dispose();
  bound = std::move(unit);
  if (!bound) return;
  bound->AddObserver(own);
  if (external) bound->AddObserver(external);
  // The subject is a member: the subscription ends with the controller, before it.
  loadedSubscription = bound->ObservableLoaded().Subscribe([&loaded, loadedLine](const bool& value) {
    Log::D(std::string(loadedLine) + (value ? "True" : "False"), kTag);
    loaded.Set(value);
  });
}

// The weak pointer is taken before the first suspension, because the controller may be destroyed
// during either wait. After that the code must go through `self` and not touch `this`.
engine::Task<std::shared_ptr<AdsDelegate>> AdsController::GetInterstitial() {
  std::weak_ptr<AdsController> weak = weak_from_this();
  co_await engine::SwitchToMainThread{};
  AdsManagerDelegate& service = AdsManagerDelegate::RequireInstance();
  auto profile = service.AdsProfile();
  // A missing profile and a missing id both fall back to an empty AdUnitId, so the service is
  // still asked.
  AdId id{profile ? profile->GetInterstitialId().value_or(AdUnitId{}) : AdUnitId{}, std::nullopt};
  std::shared_ptr<AdsDelegate> unit = co_await service.GetInterstitialAds(std::move(id));
  auto self = weak.lock();
  // With the controller gone the caller still gets the unit, just without any observers bound.
  if (!self) co_return unit;
  // The service may answer another unit than before, and only such a change needs rebinding. The
  // own observer is made once and kept, because taking it off a unit later needs the same pointer.
  if (unit != self->_interstitialAds) {
    if (!self->_interstitialObserver) self->_interstitialObserver = self->MakeOwnObserver(AdType::Interstitial);
    self->Rebind(self->_interstitialAds, self->_interstitialObserver, self->_externalInterstitialObserver,
                 self->_interstitialLoadedSubscription, self->_interstitialAdsLoadedSubject, unit,
                 "Interstitial Ads loaded: ");
  }
  co_return unit;
}

// Follows GetInterstitial step by step with the native id, unit and loaded subject; `this` is
// likewise off limits after the first wait.
engine::Task<std::shared_ptr<AdsDelegate>> AdsController::GetNativeInterstitial() {
  std::weak_ptr<AdsController> weak = weak_from_this();
  co_await engine::SwitchToMainThread{};
  AdsManagerDelegate& service = AdsManagerDelegate::RequireInstance();
  auto profile = service.AdsProfile();
  AdId id{profile ? profile->GetNativeInterstitialId().value_or(AdUnitId{}) : AdUnitId{}, std::nullopt};
  std::shared_ptr<AdsDelegate> unit = co_await service.GetNativeInterstitialAds(std::move(id));
  auto self = weak.lock();
  if (!self) co_return unit;
  if (unit != self->_nativeInterstitialAds) {
    if (!self->_nativeInterstitialObserver) self->_nativeInterstitialObserver = self->MakeOwnObserver(AdType::Native);
    self->Rebind(self->_nativeInterstitialAds, self->_nativeInterstitialObserver, self->_externalInterstitialObserver,
                 self->_nativeInterstitialLoadedSubscription, self->_nativeInterstitialAdsLoadedSubject, unit,
                 "Native interstitial ads loaded: ");
  }
  co_return unit;
}

engine::Task<std::shared_ptr<AdsDelegate>> AdsController::GetRewarded(bool force) {
  std::weak_ptr<AdsController> weak = weak_from_this();
  co_await engine::SwitchToMainThread{};
  std::shared_ptr<AdsDelegate> unit = co_await AdsManagerDelegate::RequireInstance().GetRewardsAds();
  auto self = weak.lock();
  if (!self) co_return unit;
  // A reference to the member, not a copy: it follows the change Rebind makes below, so it is read
  // before that call only.
  const std::shared_ptr<AdsDelegate>& bound = self->_rewardedAds;
  // Rebinds on the first fetch, on request, when the unit changed, and for as long as a
  // placeholder is bound.
  if (!bound || force || bound->IsPlaceholder() || bound != unit) {
    if (!self->_rewardedObserver) self->_rewardedObserver = self->MakeOwnObserver(AdType::Rewarded);
    self->Rebind(self->_rewardedAds, self->_rewardedObserver, self->_externalRewardedObserver,
                 self->_rewardedLoadedSubscription, self->_rewardedAdsLoadedSubject, unit, "Rewarded Ads loaded: ");
    Log::D("bindRewardedAd success! " + std::to_string(std::hash<const void*>()(unit.get())), kTag);
  }
  if (unit && unit->IsPlaceholder())
    Log::W("[" + self->TypeName() + "] GetRewarded received FakeAds, will retry later", kTag);
  co_return unit;
}

// --- opportunities ---

std::string AdsController::BeginAdOpportunity(AdType type, std::string scene, const std::string& activeId) {
  if (scene.empty()) scene = Scene();
  std::lock_guard lock(_opportunitiesMutex);
  // An id that is still open is carried on, so CheckAndShowFullscreen can hand its opportunity to
  // DirectShowFullscreen without a second one being counted. An empty, unknown or already ended id
  // starts a new opportunity.
  if (!activeId.empty() && _adOpportunities.count(activeId)) return activeId;
  AdOpportunity opportunity = AdOpportunity::Create(type, std::move(scene));
  // Copied out before the opportunity is moved into the map; it serves as the key and as the
  // caller's handle.
  std::string id = opportunity.SessionId();
  _adOpportunities.emplace(id, std::move(opportunity));
  return id;
}

std::size_t AdsController::OpenOpportunities() const {
  std::lock_guard lock(_opportunitiesMutex);
  return _adOpportunities.size();
}

bool AdsController::IsLoaded(AdType type) const {
  switch (type) {
    case AdType::Interstitial: return IsLoadedInterstitialAds();
    case AdType::Native: return IsLoadedNativeInterstitialAds();
    case AdType::Rewarded: return IsLoadedRewardedAds();
    case AdType::Banner: return BannerIsLoaded();
    default: return false;
  }
}

// Takes the opportunity out of the map under the lock and reports it after releasing the lock. An
// id can be ended once: a second call finds nothing and is recorded as abnormal, so each path of a
// road must end it exactly once. The cause comes back unchanged in the result, which lets the
// roads return this call directly.
AdsResult AdsController::EndAdOpportunity(const std::string& id, AdCause cause) {
  std::optional<AdOpportunity> opportunity;
  {
    std::lock_guard lock(_opportunitiesMutex);
    auto found = _adOpportunities.find(id);
    if (found != _adOpportunities.end()) {
      opportunity = std::move(found->second);
      _adOpportunities.erase(found);
    }
  }
  if (!opportunity) {
    Log::W("EndAdOpportunity failed, session not found: " + id, kTag);
    LogAbnormal(id, cause);
    return AdsResult::Build(AdType::Unknown, cause);
  }
  const std::string format = opportunity->AdFormat();
  if (format == "NOT_SUPPORTED") {
    Log::W(std::string("EndAdOpportunity called for unsupported ad type: ") + AdTypeMemberName(opportunity->AdType()), kTag);
    LogAbnormal(id, cause);
    return AdsResult::Build(opportunity->AdType(), cause);
  }
  // Readiness and premium state are read now, at the end of the opportunity, not at its start.
  SendRecord("ad_opportunity", {{"item_category", ToOpportunityResult(cause)},
                                {"ad_format", format},
                                {"scene", opportunity->Scene()},
                                {"duration", int32_t{opportunity->Elapsed()}},
                                {"seq", int32_t{opportunity->Sequence()}},
                                {"ad_ready", std::string(IsLoaded(opportunity->AdType()) ? "true" : "false")},
                                {"premium_user", std::string(PremiumUser() ? "true" : "false")}});
  return AdsResult::Build(opportunity->AdType(), cause);
}

// Derives the format from the text of the id, since there may be no opportunity to ask. The tests
// run in order and ignore case: "x_rewarded_7" gives Rewarded, while an id containing both "inter"
// and "native" counts as Interstitial. An id that matches none stays Unknown, for which IsLoaded
// answers false.
void AdsController::LogAbnormal(const std::string& id, AdCause cause) {
  AdType type = AdType::Unknown;
  std::string format = "NOT_SUPPORTED";
  if (ContainsNoCase(id, "INTER")) {
    type = AdType::Interstitial;
    format = "INTER";
  } else if (ContainsNoCase(id, "REWARDED")) {
    type = AdType::Rewarded;
    format = "REWARDED";
  } else if (ContainsNoCase(id, "NATIVE")) {
    type = AdType::Native;
    format = "NATIVE";
  }
  SendRecord("ad_opportunity_abnormal",
    {{"item_category", ToOpportunityResult(cause)},
     {"item_name", id},
     {"ad_format", format},
     {"ad_ready", std::string(IsLoaded(type) ? "true" : "false")},
     {"premium_user", std::string(PremiumUser() ? "true" : "false")}});
}

// Copies the opportunity and leaves it open, because the request is still running. When the id is
// not found, the record carries the scene "no_opportunity" and sequence -1, and a temporary
// opportunity supplies the format name.
void AdsController::LogAdOpportunityWaiting(const std::string& id, AdType type) {
  std::optional<AdOpportunity> opportunity;
  {
    std::lock_guard lock(_opportunitiesMutex);
    if (auto found = _adOpportunities.find(id); found != _adOpportunities.end()) opportunity = found->second;
  }
  const std::string format = opportunity ? opportunity->AdFormat() : AdOpportunity::Create(type, {}).AdFormat();
  SendRecord("ad_opportunity_waiting",
    {{"item_name", id},
     {"ad_format", format},
     {"scene", opportunity ? opportunity->Scene() : std::string("no_opportunity")},
     {"seq", int32_t{opportunity ? opportunity->Sequence() : -1}},
     {"ad_ready", std::string(IsLoaded(type) ? "true" : "false")},
     {"premium_user", std::string(PremiumUser() ? "true" : "false")}});
}

// --- full-screen roads ---

engine::Task<bool> AdsController::ResolveAdsConflictIfNeeded(UnitFetch fetch, std::string operation) {
  // An empty slot and a request that has already completed both leave the road free. Completed
  // requests may stay in the slot, since the callbacks do not clear it when they complete one.
  if (!_adsCompleter || _adsCompleter->IsCompleted()) co_return true;
  const std::string type = TypeName();
  // A request younger than ConflictMs is taken to be still on screen, and the new one is refused.
  // An older one is removed from the slot first and then ended with AdsIncomplete, so code that
  // its completion runs no longer finds it there.
  if (_adsCompleter->ElapsedMilliseconds() < ConflictMs) {
    Log::E(type + " Ads conflict!", kTag);
    co_return false;
  }
  // A close that never came: the old request ends, this one goes on.
  std::exchange(_adsCompleter, nullptr)->SetError(AdCause::AdsIncomplete);
  Log::W("[" + type + "] Ads conflict resolved by timeout in " + operation + ", try to refresh ads state.", kTag);
  // The refresh is a best effort: a failure is logged and the new request goes on regardless.
  try {
    std::shared_ptr<AdsDelegate> unit = co_await fetch();
    if (unit) co_await unit->RefreshState();
  } catch (...) {
    Log::E(type + " refresh state exception: " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return true;
}

engine::Task<AdsResult> AdsController::Track(AdType type) {
  auto completer = std::make_shared<AdsCompleter>(type);
  // From here on the unit's callbacks find this request. Its type lets them ignore events that
  // belong to another format.
  _adsCompleter = completer;
  // The shown ad is used up: its unit is not loaded until its keeper finds the next one loaded
  // (the keeper only looks at its next poll, a second or more later).
  const std::shared_ptr<AdsDelegate>& unit =
      type == AdType::Interstitial ? _interstitialAds : type == AdType::Native ? _nativeInterstitialAds : _rewardedAds;
  // Applies to units derived from Ads; another kind of delegate, or no unit, makes the cast answer
  // null and is left as it is.
  if (auto* ads = dynamic_cast<Ads*>(unit.get())) ads->SetLoaded(false);
  if (type == AdType::Rewarded) {
    // A close that never comes ends the request all the same.
    std::weak_ptr<AdsCompleter> weak = completer;
    // The timer takes seconds, hence the division. It runs on unscaled time, so slowing or pausing
    // the game clock does not stretch the budget. It holds the completer weakly; a strong pointer
    // would keep the wait alive after the controller dropped it.
    engine::Engine::Current().GetTimers().After(
        static_cast<double>(ShowBudgetMs) / 1000.0,
        [weak] {
          if (auto stuck = weak.lock(); stuck && !stuck->IsCompleted()) stuck->SetError(AdCause::ShowTimeout);
        },
        engine::TimeKind::Unscaled);
  }
  // Only the controller holds the completer: dropping the controller cancels the wait.
  return completer->Waiting();
}

engine::Task<AdsResult> AdsController::CheckAndShowInterstitialAd(std::string scene, AdsChecker checker,
                                                                  std::optional<double> waitTimeoutSeconds,
                                                                  engine::CancellationToken cancellation) {
  return CheckAndShowFullscreen(AdType::Interstitial, std::move(scene), std::move(checker), waitTimeoutSeconds,
                                std::move(cancellation));
}

engine::Task<AdsResult> AdsController::CheckAndShowNativeInterstitialAd(std::string scene, AdsChecker checker,
                                                                        std::optional<double> waitTimeoutSeconds,
                                                                        engine::CancellationToken cancellation) {
  return CheckAndShowFullscreen(AdType::Native, std::move(scene), std::move(checker), waitTimeoutSeconds,
                                std::move(cancellation));
}

engine::Task<AdsResult> AdsController::DirectShowInterstitialAd(std::string scene, engine::CancellationToken cancellation,
                                                                std::optional<double> waitTimeoutSeconds,
                                                                std::string activeOpportunityId) {
  return DirectShowFullscreen(AdType::Interstitial, std::move(scene), std::move(cancellation), waitTimeoutSeconds,
                              std::move(activeOpportunityId));
}

engine::Task<AdsResult> AdsController::DirectShowNativeInterstitialAd(std::string scene,
                                                                      engine::CancellationToken cancellation,
                                                                      std::optional<double> waitTimeoutSeconds,
                                                                      std::string activeOpportunityId) {
  return DirectShowFullscreen(AdType::Native, std::move(scene), std::move(cancellation), waitTimeoutSeconds,
                              std::move(activeOpportunityId));
}

engine::Task<AdsResult> AdsController::CheckAndShowFullscreen(AdType type, std::string scene, AdsChecker checker,
                                                              std::optional<double> waitTimeoutSeconds,
                                                              engine::CancellationToken cancellation) {
  const bool native = type == AdType::Native;
  if (native && !SupportsType(AdType::Native)) {
    Log::W("[" + TypeName() + "] Native ads are not supported, skip CheckAndShowNativeInterstitialAd.", kTag);
    co_return AdsResult::Build(AdType::Native, AdCause::NotImpl);
  }
  std::string id = BeginAdOpportunity(type, scene);
  try {
    // The opportunity is opened before the checker runs, so a refusal is recorded too, as ImpCap.
    // An empty checker lets the ad through.
    if (checker && !checker()) {
      AdsResult refused = EndAdOpportunity(id, AdCause::ImpCap);
      co_await engine::SwitchToMainThread{};
      co_return refused;
    }
  } catch (...) {
    // A checker that throws ends the opportunity as InternalError, and its exception goes on to
    // the caller. DirectShowFullscreen differs here: it turns exceptions from its steps into a
    // result.
    const std::exception_ptr error = std::current_exception();
    Log::W(std::string(native ? "CheckAndShowNativeInterstitialAd exception: " : "CheckAndShowInterstitialAd exception: ") +
               engine::DescribeException(error),
           kTag);
    EndAdOpportunity(id, AdCause::InternalError);
    std::rethrow_exception(error);
  }
  // Passing the id carries this opportunity on, and DirectShowFullscreen becomes responsible for
  // ending it.
  co_return co_await DirectShowFullscreen(type, std::move(scene), std::move(cancellation), waitTimeoutSeconds, id);
}

engine::Task<AdsResult> AdsController::DirectShowFullscreen(AdType type, std::string scene,
                                                            engine::CancellationToken cancellation,
                                                            std::optional<double> waitTimeoutSeconds,
                                                            std::string activeOpportunityId) {
  const bool native = type == AdType::Native;
  const char* operation = native ? "DirectShowNativeInterstitialAd" : "DirectShowInterstitialAd";
  if (native && !SupportsType(AdType::Native)) {
    Log::W("[" + TypeName() + "] Native ads are not supported, skip " + operation + ".", kTag);
    co_return AdsResult::Build(AdType::Native, AdCause::NotImpl);
  }
  // Held until the ad shows; the wait for its close holds only the completer's task.
  std::shared_ptr<AdsController> self = shared_from_this();
  const std::string id = BeginAdOpportunity(type, scene, activeOpportunityId);
  // Declared outside the try so that the wait for the close happens after it. A cancelled wait
  // then reaches the caller as it is, instead of being caught and ended as InternalError a second
  // time.
  std::optional<engine::Task<AdsResult>> closed;
  try {
    const bool available =
        co_await AdsManagerDelegate::CheckAndWaitAdsServiceAvailable(waitTimeoutSeconds.value_or(DefaultServiceWaitSeconds));
    // The service wait may resume on another thread, and everything below touches main-thread
    // state such as _adsCompleter.
    co_await engine::SwitchToMainThread{};
    if (!available) {
      Log::W(std::string(operation) + " Error! AdsSdk not available after waiting!", kTag);
      co_return EndAdOpportunity(id, AdCause::SdkNotReady);
    }
    // The token is looked at once, after the service wait. A cancellation after this point does
    // not stop the show.
    if (cancellation.IsCancellationRequested()) co_return EndAdOpportunity(id, AdCause::Canceled);
    // Capturing `this` is sound because `self` is held for as long as `fetch` is used.
    UnitFetch fetch = [this, native] { return native ? GetNativeInterstitial() : GetInterstitial(); };
    if (!co_await ResolveAdsConflictIfNeeded(fetch, operation)) co_return EndAdOpportunity(id, AdCause::Conflict);
    std::shared_ptr<AdsDelegate> unit = co_await fetch();
    const AdCause cause = co_await unit->Show(scene, /*ignoreCheck=*/true, {});
    co_await engine::SwitchToMainThread{};
    // Only plain Success counts here, so DelayedSuccess would end the road as not shown. The
    // rewarded road accepts both through IsSuccess.
    if (cause != AdCause::Success) {
      Log::D(std::string(native ? "showNativeInterstitial" : "showInterstitial") + " ads not success! " +
                 AdCauseName(cause),
             kTag);
      co_return EndAdOpportunity(id, cause);
    }
    // Ended before Track, which clears the unit's loaded flag, so the record shows the readiness
    // from before the ad was used up.
    EndAdOpportunity(id, AdCause::Success);
    Log::D(native ? "showNativeInterstitial ads success!" : "showInterstitial ads success!", kTag);
    closed = Track(type);
  } catch (...) {
    Log::E(std::string(native ? "showNativeInterstitialAd" : "showInterstitialAd") + " exception! " +
               engine::DescribeException(std::current_exception()),
           kTag);
    co_return EndAdOpportunity(id, AdCause::InternalError);
  }
  // Lets go of the controller while the ad is on screen. It may be destroyed during the wait
  // below, so from here only locals may be used.
  self.reset();
  // A controller that goes away before the ad closed cancels the road: nobody is told.
  AdsResult result = co_await *closed;
  co_await engine::SwitchToMainThread{};
  co_return result;
}

// Ignores a failure when no request of this type is in the slot. A request that already has its
// result is cleared away instead of being completed again; an open one ends with DisplayFailed and
// stays in the slot, where the conflict check treats it as free.
void AdsController::FailOnDisplayFailed(AdType type, const char* line) {
  Log::D("[" + TypeName() + "] " + line, kTag);
  if (!_adsCompleter || _adsCompleter->Type() != type) return;
  if (_adsCompleter->IsCompleted()) {
    _adsCompleter.reset();
    return;
  }
  _adsCompleter->SetError(AdCause::DisplayFailed);
}

// The same steps for a close, ending in success. If a close follows a display failure, the request
// is already completed with DisplayFailed, so the close merely empties the slot and the failure
// stands.
void AdsController::CompleteOnHidden(AdType type, const char* line) {
  Log::D("[" + TypeName() + "] " + line, kTag);
  if (!_adsCompleter || _adsCompleter->Type() != type) return;
  if (_adsCompleter->IsCompleted()) {
    _adsCompleter.reset();
    return;
  }
  _adsCompleter->SetSuccess();
}

void AdsController::OnInterstitialAdDisplayFailed(const AdsBundle&) {
  FailOnDisplayFailed(AdType::Interstitial, "_onInterstitialAdDisplayFailed");
}
void AdsController::OnInterstitialAdHidden(const AdsBundle&) { CompleteOnHidden(AdType::Interstitial, "_onInterstitialAdHidden"); }
void AdsController::OnNativeInterstitialAdDisplayFailed(const AdsBundle&) {
  FailOnDisplayFailed(AdType::Native, "_onNativeInterstitialAdDisplayFailed");
}
void AdsController::OnNativeInterstitialAdHidden(const AdsBundle&) {
  CompleteOnHidden(AdType::Native, "_onNativeInterstitialAdHidden");
}

void AdsController::OnRewardedAdDisplayFailed(const AdsBundle& bundle) {
  if (!_adsCompleter || _adsCompleter->Type() != AdType::Rewarded || _adsCompleter->IsCompleted()) return;
  Log::D("[" + TypeName() + "] _onRewardedAdDisplayFailed " + bundle.AdUnitId, kTag);
  _adsCompleter->SetError(AdCause::DisplayFailed);
}

void AdsController::OnRewardedAdDisplayed(const AdsBundle& bundle) {
  Log::D("[" + TypeName() + "] _onRewardedAdDisplayed " + bundle.AdUnitId, kTag);
}

// Only remembers the reward; the request stays open until the close, so the caller is not resumed
// while the ad is still showing.
void AdsController::OnRewardedAdRewarded(const AdsBundle&) { _latestUserRewarded = true; }

void AdsController::OnRewardedAdHidden(const AdsBundle&) {
  const bool active = _adsCompleter && _adsCompleter->Type() == AdType::Rewarded;
  Log::D("[" + TypeName() + "] _onRewardedAdHidden " + Bool(_latestUserRewarded) + " " +
             (active ? Bool(_adsCompleter->IsCompleted()) : "None"),
         kTag);
  if (active && !_adsCompleter->IsCompleted()) {
    // The reward has to arrive before the close: a close without it completes the request as
    // RewardedFailed.
    if (_latestUserRewarded) {
      _adsCompleter->SetSuccess();
    } else {
      _adsCompleter->SetError(AdCause::RewardedFailed);
    }
  }
  // Cleared even when no request was waiting, so that a reward is not carried over to the next ad.
  _latestUserRewarded = false;
}

// Waits for the service and then asks it whether a reward may be earned in this scene. It may
// resume on another thread, so the callers return to the main thread before using the controller's
// state.
engine::Task<AdCause> AdsController::CheckAndWaitRewards(std::string scene, std::optional<double> waitTimeoutSeconds) {
  const bool available =
      co_await AdsManagerDelegate::CheckAndWaitAdsServiceAvailable(waitTimeoutSeconds.value_or(DefaultServiceWaitSeconds));
  if (!available) {
    Log::W("ShowRewardedAd Error! AdsSdk not available after waiting!", kTag);
    co_return AdCause::SdkNotReady;
  }
  co_return co_await AdsManagerDelegate::RequireInstance().ValidateRewards(std::move(scene), {});
}

engine::Task<AdCause> AdsController::StartLoadingDialog(const LoadingDialog& dialog, std::string scene,
                                                        std::string opportunityId,
                                                        std::optional<double> waitTimeoutSeconds,
                                                        std::shared_ptr<LoadInterrupter> interrupter,
                                                        engine::CancellationToken cancellation) {
  // The source goes to the polling and the dialog only: the road awaits the dialog's answer.
  engine::TaskCompletionSource<AdCause> source;
  // Polling starts before the dialog is called, and both get the same source. Whichever sets a
  // result first decides what it holds: the poll with the load's outcome, or the dialog with an
  // answer of its own.
  Log::D("createWaitAdsLoadedCompleter! " + scene, kTag);
  engine::Forget(PollAdsLoaded(weak_from_this(), source, std::move(scene), std::move(opportunityId), waitTimeoutSeconds,
                               std::move(interrupter), std::move(cancellation)));
  return dialog(std::move(source));
}

// Takes its arguments by value because it runs detached and outlives the call that started it. The
// controller is held weakly between the steps, so polling alone does not keep it alive.
engine::Task<void> AdsController::PollAdsLoaded(std::weak_ptr<AdsController> weak,
                                                engine::TaskCompletionSource<AdCause> source, std::string scene,
                                                std::string opportunityId, std::optional<double> waitTimeoutSeconds,
                                                std::shared_ptr<LoadInterrupter> interrupter,
                                                engine::CancellationToken cancellation) {
  int retries = 0;
  try {
    // ShowRewardedAd fills in a default when it uses a dialog, so on that road the service check
    // runs here, behind the dialog.
    if (waitTimeoutSeconds) {
      auto self = weak.lock();
      if (!self) co_return;
      const AdCause cause = co_await self->CheckAndWaitRewards(scene, waitTimeoutSeconds);
      if (cause != AdCause::Success) {
        Log::W(std::string("pollAdsLoaded! ads not available! ") + AdCauseName(cause), kTag);
        source.TrySetResult(cause);
        co_return;
      }
    }
    std::shared_ptr<AdsDelegate> unit;
    {
      // The block ends the strong hold on the controller before the loop; while polling, just the
      // unit is held.
      auto self = weak.lock();
      if (!self) co_return;
      unit = co_await self->GetRewarded(false);
    }
    // Polling a placeholder is pointless: the unit in hand would not turn into a real one, so the
    // wait ends at once.
    if (!unit || unit->IsPlaceholder()) {
      Log::W("pollAdsLoaded got FakeAds, stop polling", kTag);
      source.TrySetResult(AdCause::FakeAds);
      co_return;
    }
    // The budget counts poll delays, not the clock. With a budget of 1000 and a step of 250, the
    // unit would be looked at with 1000, 750, 500 and 250 left, and the loop stops at 0.
    int64_t remaining = LoadBudgetMs;
    while (!interrupter->Interrupted() && !source.IsCompleted()) {
      if (remaining <= 0) break;
      if (unit->Loaded()) {
        // A unit ready at the first look gives Success, one that needed waiting gives
        // DelayedSuccess. Both pass IsSuccess, and the difference ends up in the opportunity's
        // record.
        source.TrySetResult(retries == 0 ? AdCause::Success : AdCause::DelayedSuccess);
        break;
      }
      // The waiting record is sent once per request, at the first look that finds nothing loaded.
      if (retries == 0) {
        if (auto self = weak.lock()) self->LogAdOpportunityWaiting(opportunityId, AdType::Rewarded);
      }
      ++retries;
      // A cancelled token makes the delay throw, and the handler below turns that into Canceled.
      co_await engine::DelayMs(LoadPollMs, cancellation);
      remaining -= LoadPollMs;
      Log::D("pollAdsLoaded! retry! " + std::to_string(retries) + " " + std::to_string(remaining), kTag);
    }
  } catch (const engine::OperationCanceledException&) {
    source.TrySetResult(AdCause::Canceled);
  } catch (...) {
    Log::E("pollAdsLoaded exception! " + engine::DescribeException(std::current_exception()), kTag);
    source.TrySetResult(AdCause::InternalError);
  }
  Log::D("pollAdsLoaded complete! " + std::to_string(retries), kTag);
  // Takes effect only if nothing was set before: when the budget ran out or the loop was
  // interrupted. After any earlier result the call changes nothing.
  source.TrySetResult(AdCause::LoadTimeout);
}

engine::Task<AdsResult> AdsController::ShowRewardedAd(std::string scene, bool ignoreNoAds, LoadingDialog loadingDialog,
                                                      engine::CancellationToken cancellation,
                                                      std::optional<double> waitTimeoutSeconds,
                                                      std::string activeOpportunityId) {
  std::shared_ptr<AdsController> self = shared_from_this();
  const std::string id = BeginAdOpportunity(AdType::Rewarded, scene, activeOpportunityId);
  std::optional<engine::Task<AdsResult>> closed;
  bool fallback = false;
  try {
    co_await engine::SwitchToMainThread{};
    if (!co_await ResolveAdsConflictIfNeeded([this] { return GetRewarded(false); }, "ShowRewardedAd"))
      co_return EndAdOpportunity(id, AdCause::Conflict);
    std::optional<double> loadWait = waitTimeoutSeconds;
    // Without a dialog the service and reward checks run here. With one they are left to
    // PollAdsLoaded, so the dialog is already up during that wait, and the default below makes
    // sure a timeout is passed on, without which the checks would be skipped.
    if (!loadingDialog) {
      const AdCause ready = co_await CheckAndWaitRewards(scene, waitTimeoutSeconds);
      if (ready != AdCause::Success) {
        co_await engine::SwitchToMainThread{};
        co_return EndAdOpportunity(id, ready);
      }
    } else {
      loadWait = waitTimeoutSeconds.value_or(DefaultLoadingWaitSeconds);
    }
    Log::D("showRewardedAd[" + scene + "] ignoreNoAds:" + Bool(ignoreNoAds) + " showLoading:" + Bool(bool(loadingDialog)) +
               "!",
           kTag);
    AdCause cause = AdCause::Success;
    if (loadingDialog) {
      auto interrupter = std::make_shared<LoadInterrupter>();
      try {
        cause = co_await StartLoadingDialog(loadingDialog, scene, id, loadWait, interrupter, cancellation);
      } catch (...) {
        // The polling is detached, so it has to be told to stop on this path as well as on the
        // normal one.
        interrupter->Interrupt();
        throw;
      }
      interrupter->Interrupt();
      co_await engine::SwitchToMainThread{};
      // A cancelled wait ends the road here. Other failures go on to the interstitial alternative
      // further down.
      if (cause == AdCause::Canceled) {
        AnalyticsUtils::LogEventEx("rads_load_cancel", scene, std::nullopt, std::nullopt, {});
        co_return EndAdOpportunity(id, AdCause::Canceled);
      }
    }
    co_await engine::SwitchToMainThread{};
    std::shared_ptr<AdsDelegate> unit = co_await GetRewarded(false);
    if (!unit || unit->IsPlaceholder()) {
      Log::W("showRewardedAd got FakeAds, abort show", kTag);
      co_return EndAdOpportunity(id, AdCause::FakeAds);
    }
    if (IsSuccess(cause)) {
      // Drops a reward left from an earlier ad before the new one can report its own. Cleared
      // after Show, it could wipe out the new reward.
      _latestUserRewarded = false;
      const AdCause shown = co_await unit->Show(scene, /*ignoreCheck=*/false, {});
      co_await engine::SwitchToMainThread{};
      if (IsSuccess(shown)) {
        // Records the cause of the load wait rather than that of the show, so a late load is
        // reported as DelayedSuccess.
        EndAdOpportunity(id, cause);
        Log::D("showRewardedAd ads success!", kTag);
        closed = Track(AdType::Rewarded);
      } else {
        cause = shown;
      }
    }
    // Reached with the load's failure, or with the show's, which replaced the cause above.
    if (!closed) {
      std::optional<std::string> alternative;
      if (AdsManagerDelegate* service = Service()) alternative = service->GetConfig("allowInterstitialAsAlternativeReward");
      const std::vector<AdType> types = SupportedAdTypes();
      const bool interstitial = std::find(types.begin(), types.end(), AdType::Interstitial) != types.end();
      if (interstitial && alternative && (*alternative == "true" || *alternative == "True")) {
        // The rewarded opportunity ends with its own failure; the interstitial is given no id and
        // so opens a new one.
        EndAdOpportunity(id, cause);
        Log::D(std::string("showRewardedAd error! ") + AdCauseName(cause) + " use alternative ads! [" + scene +
                   "_fallback]",
               kTag);
        // The alternative is started after the try block. Awaited in here, an exception from it
        // would be caught and this opportunity ended a second time.
        fallback = true;
      } else {
        Log::D(std::string("showRewardedAd error! ") + AdCauseName(cause), kTag);
        co_return EndAdOpportunity(id, cause);
      }
    }
  } catch (...) {
    Log::E("showRewardedAd exception! " + engine::DescribeException(std::current_exception()), kTag);
    co_return EndAdOpportunity(id, AdCause::InternalError);
  }
  // A request for scene "shop" continues as "shop_fallback". When that ad is shown and closed, the
  // caller gets a result whose Type is Interstitial, which tells it apart from an earned reward.
  if (fallback) co_return co_await DirectShowInterstitialAd(scene + "_fallback", cancellation, waitTimeoutSeconds);
  // As on the interstitial road, the controller is released before the wait for the close, and
  // only locals are used afterwards.
  self.reset();
  // A controller that goes away before the ad closed cancels the road: nobody is told.
  AdsResult result = co_await *closed;
  co_await engine::SwitchToMainThread{};
  co_return result;
}

// --- banner ---

bool AdsController::EnsureBannerSupported(const std::string& operation) const {
  if (SupportsType(AdType::Banner)) return true;
  Log::W("[" + TypeName() + "] Banner ads are not supported, skip " + operation + ".", kTag);
  return false;
}

bool AdsController::BannerIsShown() { return Banner().shown.Value(); }
bool AdsController::BannerIsLoaded() { return Banner().loaded.Value(); }
engine::Observable<bool> AdsController::ObservableBannerLoaded() { return Banner().loaded.AsObservable(); }
engine::Observable<bool> AdsController::ObservableBannerShow() { return Banner().shown.AsObservable(); }
std::shared_ptr<AdsDelegate> AdsController::BannerAds() { return Banner().unit; }
int AdsController::BannerReferenceCount() { return Banner().referenceCount; }

void AdsController::InitializeBanner() {
  if (!EnsureBannerSupported("InitializeBanner")) return;
  AdsManagerDelegate* service = Service();
  if (!service) return;
  // The scene is shared: the controller initialised last names the scene used in the banner's
  // shows and events.
  Banner().scene = Scene();
  // The flag keeps a repeated call from counting this controller twice; CloseBanner undoes the
  // count under the same flag.
  if (!std::exchange(_bannerCounted, true)) ++Banner().referenceCount;
  std::weak_ptr<AdsController> weak = weak_from_this();
  auto online = NetworkUtils::ObservableConnectivityStatus().Select(
      [](const NetworkConnection& primary) { return primary != NetworkConnection::None; });
  // Loads when the service is initialised, the controller is ready and the network is up. The
  // debounce waits for the combined state to settle, so a flickering connection does not start a
  // load at each change.
  AddSubscription(engine::CombineLatest(service->ObservableInitialized(), LoadBannerWhenReady(), online)
                      .Select([](const std::tuple<bool, bool, bool>& all) {
                        return std::get<0>(all) && std::get<1>(all) && std::get<2>(all);
                      })
                      .Debounce(BannerDebounceSeconds)
                      .Subscribe([weak](const bool& ready) {
                        auto self = weak.lock();
                        if (ready && self) engine::Forget(self->LoadBanner());
                      }));
}

// Gives up this controller's count at most once and hides the banner. The unit is kept, so another
// controller can show it without loading again.
void AdsController::CloseBanner() {
  if (std::exchange(_bannerCounted, false)) --Banner().referenceCount;
  HideBanner();
}

namespace {

void OnBannerLoaded(const AdsBundle& bundle) {
  SharedBanner& banner = Banner();
  const int64_t now = NowMs();
  Log::D("onBannerAdLoaded interval: " + std::to_string(now - banner.latestLoadedAt) + "! noAds: " + Bool(PremiumUser()),
         kTag);
  ++banner.loadedCount;
  banner.latestLoadedAt = now;
  banner.waterfallName = bundle.GetString("ad_waterfall", "unknown");
  banner.loaded.Set(true);
  if (!PremiumUser()) return;
  Log::D("ignore load banner! is PurchasedNoAd dispose banner! " + bundle.AdUnitId, kTag);
  // DisposeBanner clears the shown flag without sending an event, so the hide has to be logged
  // before it.
  if (banner.shown.Value()) {
    Log::D("(_disposeBanner) bads_hide: " + ParametersJson(HideParameters()).dump(), kTag);
    LogBannerHide();
  }
  AdsController::DisposeBanner();
}

// A failed load is counted and leaves the loaded flag as it was. The callbacks run on the main
// thread because they change the shared banner state.
std::shared_ptr<AdsLifecycleObserver> BannerHandlers() {
  AdsLifecycleObserverDelegate::Callbacks callbacks;
  callbacks.name = "AdsControllerBannerHandler";
  callbacks.onAdLoaded = &OnBannerLoaded;
  callbacks.onAdLoadFailed = [](const AdsBundle&) {
    Log::I("onBannerAdLoadFailed !", kTag);
    ++Banner().failedCount;
  };
  callbacks.onAdClicked = [](const AdsBundle&) { Log::I("onBannerAdClicked !", kTag); };
  callbacks.onAdHidden = [](const AdsBundle&) { Log::I("onBannerAdHidden !", kTag); };
  return std::make_shared<AdsLifecycleObserverDelegate>(std::move(callbacks), /*runOnMainThread=*/true);
}

}  // namespace

engine::Task<std::shared_ptr<AdsDelegate>> AdsController::FetchBanner() {
  SharedBanner& banner = Banner();
  if (banner.unit) co_return banner.unit;
  if (!banner.creating) {
    if (!banner.handlers) {
      banner.handlers = BannerHandlers();
      banner.observer->AddObserver(banner.handlers);
    }
    banner.creating = AdsManagerDelegate::RequireInstance().CreateBannerAds(banner.scene, banner.observer);
  }
  // Works on a copy of the task, because the slot may be cleared while this call waits, by another
  // waiter that resumes first or by a reset.
  engine::Task<std::shared_ptr<AdsDelegate>> creating = *banner.creating;
  std::shared_ptr<AdsDelegate> unit = co_await creating;
  // The first waiter to resume stores the unit and later ones return the stored one. If creation
  // answered null, both slots end up empty and the next call tries again.
  if (!banner.unit) banner.unit = unit;
  banner.creating.reset();
  co_return banner.unit;
}

engine::Task<void> AdsController::LoadBanner() {
  std::shared_ptr<AdsDelegate> unit = co_await FetchBanner();
  SharedBanner& banner = Banner();
  // Checked after the fetch, so a no-ads purchase made during that wait still stops the load.
  if (PremiumUser()) {
    Log::I("ignore load banner! is PurchasedNoAd", kTag);
    co_return;
  }
  if (banner.isLoad || !unit) co_return;
  // Set before the wait, so a second call that arrives meanwhile returns at the check above
  // instead of requesting twice.
  banner.isLoad = true;
  const AdCause cause = co_await unit->Load();
  const bool requested = cause == AdCause::Success;
  // Anything but Success clears the flag again; NotReady, for example, leaves it false, and the
  // next ShowBanner asks for a new load.
  if (requested != banner.isLoad) {
    banner.isLoad = requested;
    Log::I(std::string("load banner result ") + AdCauseName(cause), kTag);
  }
}

void AdsController::BannerProcessResumed() {
  Log::D("BannerProcessResumed", kTag);
  if (!EnsureBannerSupported("BannerProcessResumed")) return;
  AdsManagerDelegate* service = Service();
  if (!service) return;
  std::weak_ptr<AdsController> weak = weak_from_this();
  // Each change of the no-ads state, the loaded flag or the controller's readiness decides anew
  // between show and hide. This is also what shows a banner that had to be loaded first: the
  // arriving load changes the flag.
  Banner().visibility = engine::CombineLatest(service->ObservableNoAds(), Banner().loaded.AsObservable(), LoadBannerWhenReady())
                            .Subscribe([weak](const std::tuple<bool, bool, bool>& state) {
                              auto self = weak.lock();
                              if (!self) return;
                              self->ShowOrHide(!std::get<0>(state) && std::get<1>(state) && std::get<2>(state));
                            });
}

void AdsController::BannerProcessPaused() {
  Log::D("BannerProcessPaused", kTag);
  if (!EnsureBannerSupported("BannerProcessPaused")) return;
  // Ended before the hide, so that a change of state cannot bring the banner back for a paused
  // controller.
  Banner().visibility.Dispose();
  HideBanner();
}

void AdsController::ShowOrHide(bool visible) {
  Log::D(std::string("ShowOrHide! canShow: ") + Bool(visible), kTag);
  if (visible) {
    ShowBanner();
  } else {
    HideBanner();
  }
}

void AdsController::ShowBanner() { engine::Forget(ShowBannerAsync()); }

engine::Task<void> AdsController::ShowBannerAsync() {
  // Held through the show, because the result is written into the controller afterwards.
  std::shared_ptr<AdsController> self = shared_from_this();
  SharedBanner& banner = Banner();
  // With no load requested yet, this starts one and returns. The visibility subscription calls
  // again once the loaded flag turns true.
  if (!banner.isLoad) {
    engine::Forget(LoadBanner());
    Log::I("[" + TypeName() + "] load and show banner!", kTag);
    co_return;
  }
  if (banner.shown.Value() || !banner.unit) {
    Log::I("[" + TypeName() + "] banner not show " + banner.scene, kTag);
    co_return;
  }
  // A copy of its own keeps the unit alive during the show, even if DisposeBanner empties the slot
  // meanwhile.
  std::shared_ptr<AdsDelegate> unit = banner.unit;
  const AdCause cause = co_await unit->Show(banner.scene, false, {});
  const bool shown = cause == AdCause::Success;
  banner.shown.Set(shown);
  _hiddenInController = !shown;
  // Read before the stamp is overwritten on the next line, which restarts the auto-dispose
  // interval at the show.
  const bool everLoaded = banner.latestLoadedAt != 0;
  banner.latestLoadedAt = NowMs();
  Log::I("[" + TypeName() + "] banner show " + banner.scene + " " + Bool(shown) + " " + Bool(_hiddenInController), kTag);
  if (!shown) co_return;
  AnalyticsUtils::LogEventEx("bads_imp", banner.scene, std::nullopt, std::nullopt,
                             {{"ad_waterfall", banner.waterfallName}});
  // The ad now on screen counts as the first load of the new period. After three loads and a show
  // the counter is 1; two refreshes bring it to 3, which is what bads_hide then reports.
  banner.loadedCount = everLoaded ? 1 : 0;
  banner.failedCount = 0;
  RegisterChecker();
}

void AdsController::HideBanner() {
  // Set after this controller's own show failed: it has nothing on screen and leaves the shared
  // banner alone.
  if (_hiddenInController) return;
  SharedBanner& banner = Banner();
  Log::D(std::string("hideBanner! bannerAdIsShow: ") + Bool(banner.shown.Value()) +
             " hiddenInController: " + Bool(_hiddenInController),
         kTag);
  // A loaded unit is told to hide even if it was not shown. The event below depends on the shown
  // flag, so bads_hide goes out once per show, however often this is called.
  if (banner.loaded.Value() && banner.unit) engine::Forget(banner.unit->Hide());
  if (banner.shown.Value()) {
    banner.shown.Set(false);
    LogBannerHide();
  }
}

// Empties the unit slot before disposing, so nobody picks up the dying unit, and clears isLoad so
// that a later LoadBanner creates and loads a new one. `shown` is cleared before `loaded`: a
// visibility subscriber reacting to the latter then finds nothing to hide and logs no event.
// Scene, observers and counters are kept.
void AdsController::DisposeBanner() {
  SharedBanner& banner = Banner();
  if (auto unit = std::exchange(banner.unit, nullptr)) engine::Forget(unit->Dispose());
  banner.isLoad = false;
  banner.shown.Set(false);
  banner.loaded.Set(false);
}

void AdsController::RegisterChecker() {
  SharedBanner& banner = Banner();
  // One timer serves all controllers. While it runs, a changed configuration has no effect.
  if (banner.checkTimer.IsActive()) {
    Log::D("Already registered checker! Ignore.", kTag);
    return;
  }
  int minutes = DefaultBannerAutoDisposeMinutes;
  std::optional<std::string> configured;
  if (AdsManagerDelegate* service = Service()) configured = service->GetConfig("bannerAutoDisposeInterval");
  try {
    std::size_t used = 0;
    // Throwing sends a missing value down the same path as an invalid one, to the default.
    if (!configured) throw std::invalid_argument("none");
    minutes = std::stoi(*configured, &used);
    // std::stoi stops at the first character that is not a digit, so "10min" would pass as 10. It
    // used 2 of 5 characters, which this check rejects. A number too large for int throws by
    // itself.
    if (used != configured->size()) throw std::invalid_argument(*configured);
  } catch (...) {
    minutes = DefaultBannerAutoDisposeMinutes;
    Log::W("Invalid bannerAutoDisposeInterval config type: " + configured.value_or("None") +
               ", expected int. Using default: " + std::to_string(minutes),
           kTag);
  }
  Log::D("Register checker autoDisposeInterval: " + std::to_string(minutes) + " minutes.", kTag);
  if (minutes < 1) {
    Log::D("Auto dispose interval is non-positive, not registering checker.", kTag);
    return;
  }
  // Captures the number alone, since the timer belongs to the shared banner and may outlive the
  // controller that started it.
  banner.checkTimer = UniTimer::Periodic(std::chrono::minutes(minutes), [minutes] {
    SharedBanner& shared = Banner();
    const int64_t since = NowMs() - shared.latestLoadedAt;
    Log::D("Check banner loaded interval: " + std::to_string(since) + "ms! autoDisposeInterval: " +
               std::to_string(minutes) + " minutes.",
           kTag);
    // Computed in 64 bits: 40000 minutes are 2400000000 ms, more than a 32-bit int holds. With 5
    // minutes the limit is 300000 ms, and the banner is disposed from 300001 on.
    if (since <= static_cast<int64_t>(minutes) * 60000) return;
    Log::D("Banner not responded for too long, disposing it! Reference count: " + std::to_string(shared.referenceCount),
           kTag);
    DisposeBanner();
    // Without a counted controller or a network the banner stays disposed. The timer itself keeps
    // running, so a reload that brings no ad is tried again at the next tick.
    if (shared.referenceCount > 0 && NetworkUtils::IsNetworkConnected()) {
      Log::D("Exists reference controller! Reloading banner... Reference count: " + std::to_string(shared.referenceCount),
             kTag);
      engine::Forget(LoadBanner());
    }
  });
  banner.checkTimer.Start();
}

// --- lifecycle ---

void AdsController::DispatchResumed() {
  // The base is told first on resume and last on pause, so the banner's subscription lives inside
  // the base's resumed period.
  LifecycleController::DispatchResumed();
  if (SupportsType(AdType::Banner)) BannerProcessResumed();
}

void AdsController::DispatchPaused() {
  if (SupportsType(AdType::Banner)) BannerProcessPaused();
  LifecycleController::DispatchPaused();
}

void AdsController::OnPaused() {
  const LifecycleInfo info = CurrentLifecycleInfo();
  const bool visible = info.IsForeground() && info.IsEngineResumed() && info.IsTopRoute;
  const bool canHide = ShouldHide();
  Log::D("[" + TypeName() + "] SharedBannerAware onPaused! " + info.ToString() + " canHide:" + Bool(canHide), kTag);
  // With ShouldHide as written, a hide already implies that the route is not on top, and so not
  // visible. The second test matters only if ShouldHide decides by another rule.
  if (canHide && !visible) HideBanner();
}

// This disposes the shared banner itself, for the other controllers too. The reference count is
// left alone, and the next LoadBanner creates a new unit.
void AdsController::OnDispose() { DisposeBanner(); }

}  // namespace mavo::sdk::framework
