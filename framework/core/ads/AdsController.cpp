/*
 * Binds a screen's controller to the ad units the service hands out and mirrors their loaded state
 * into the controller's own flags. Initialize walks the supported formats; interstitial and native
 * units are fetched on each true value of the service's initialised stream, the rewarded one at
 * once. Each Get method fetches its unit on the main thread and passes it to Rebind, which moves
 * the observers and the loaded subscription over from the previous unit. The banner has no unit
 * here: the controllers share one composite of observers and a reference count. Callbacks hold the
 * controller weakly, so it must be owned by a shared pointer before Initialize runs.
 */
#include "framework/core/ads/AdsController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// Reduces a type name to its last part: "a::b::MyAds" gives "MyAds". Template arguments are cut
// first, because a "::" inside them would otherwise be the last one found. If demangling fails,
// the raw name goes through the same steps.
std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && text ? std::string(text.get()) : std::string(name);
  if (auto angle = full.find('<'); angle != std::string::npos) full.erase(angle);
  if (auto colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
  return full;
}

// Shared by every controller; the observers of others unsubscribe from it at exit, so it is
// never destroyed.
struct SharedBanner {
  CompositeAdsLifecycleObserver observer;
  int referenceCount = 0;
};

SharedBanner& Banner() {
  static auto* banner = new SharedBanner();
  return *banner;
}

// The constant exists only for its initialiser, which registers the reset at static
// initialisation. The composite is emptied, not replaced, so references handed out by
// BannerObserver stay valid.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  Banner().observer.Clear();
  Banner().referenceCount = 0;
});

}  // namespace

// Only the banner observer is attached here, since its composite already exists; the other two
// wait until Rebind has a unit to attach them to.
AdsController::AdsController(std::shared_ptr<AdsLifecycleObserver> bannerObserver,
                             std::shared_ptr<AdsLifecycleObserver> interstitialObserver,
                             std::shared_ptr<AdsLifecycleObserver> rewardedObserver)
    : _externalBannerObserver(std::move(bannerObserver)),
      _externalInterstitialObserver(std::move(interstitialObserver)),
      _externalRewardedObserver(std::move(rewardedObserver)) {
  if (_externalBannerObserver) Banner().observer.AddObserver(_externalBannerObserver);
}

AdsController::~AdsController() {
  // The loaded handlers write through references to the subject members, so they must be cut off
  // before those members go away.
  _interstitialLoadedSubscription.Dispose();
  _nativeInterstitialLoadedSubscription.Dispose();
  _rewardedLoadedSubscription.Dispose();
  // The units outlive the controller (the engine keeps them): they stop telling its observers.
  auto detach = [](const std::shared_ptr<AdsDelegate>& unit, const std::shared_ptr<AdsLifecycleObserver>& own,
                   const std::shared_ptr<AdsLifecycleObserver>& external) {
    if (!unit) return;
    if (own) unit->RemoveObserver(own);
    if (external) unit->RemoveObserver(external);
  };
  detach(_interstitialAds, _interstitialObserver, _externalInterstitialObserver);
  detach(_nativeInterstitialAds, _nativeInterstitialObserver, _externalInterstitialObserver);
  detach(_rewardedAds, _rewardedObserver, _externalRewardedObserver);
  if (_externalBannerObserver) Banner().observer.RemoveObserver(_externalBannerObserver);
}

// The base class takes the binding first, then the formats are bound in the subclass's order. Mrec
// and Unknown are ignored.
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

engine::Observable<bool> AdsController::LoadBannerWhenReady() const {
  // Never calls its observer, so a subscriber gets neither a value nor an end; a subclass that
  // wants the banner to load must override this.
  return engine::Observable<bool>([](engine::Observer<bool>) { return engine::Subscription(); });
}

bool AdsController::ShouldHide() const { return !CurrentLifecycleInfo().IsTopRoute; }

CompositeAdsLifecycleObserver& AdsController::BannerObserver() { return Banner().observer; }

std::string AdsController::TypeName() const { return Demangled(typeid(*this).name()); }

bool AdsController::SupportsType(AdType type) const {
  AdsManagerDelegate* service = AdsManagerDelegate::DelegateInstance();
  return service && service->GetSupportedAdType().count(type) > 0;
}

// Subscribes to the initialised stream and fetches the unit on every true value. A repeated true
// is harmless when the service returns the same unit, because the Get methods rebind only on a
// different one. The subscription belongs to the controller, and its handler holds only a weak
// pointer, so the stream doesn't keep a closed screen alive.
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
        // The fetch is started and not awaited; its effect is the binding it makes, not its return
        // value.
        engine::Forget(type == AdType::Native ? self->GetNativeInterstitial() : self->GetInterstitial());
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

// Unlike the other two formats this doesn't wait for the initialised stream: the fetch starts
// straight away, and force makes it rebind whatever is bound.
void AdsController::BindRewardedAd() { engine::Forget(GetRewarded(true)); }

void AdsController::InitializeBanner() {
  // The flag lets a controller count at most once: two Initialize calls raise the shared count by
  // 1, and CloseBanner lowers it only if this controller had been counted.
  if (_bannerCounted) return;
  _bannerCounted = true;
  ++Banner().referenceCount;
}

void AdsController::CloseBanner() {
  if (!std::exchange(_bannerCounted, false)) return;
  --Banner().referenceCount;
}

// Builds the observer that forwards unit events to the controller's virtual handlers. The
// controller owns this observer, so a strong capture would form a cycle and neither would be
// freed; with the weak one, events after its end do nothing. The member pointers dispatch
// virtually, so a subclass's override is what runs.
std::shared_ptr<AdsLifecycleObserver> AdsController::MakeOwnObserver(AdType type) {
  std::weak_ptr<AdsController> weak = weak_from_this();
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

// Swaps the bound unit in a fixed order: detach from the old one, end its loaded subscription,
// then attach to the new one. Removing before adding also makes it usable with the unit already
// bound, as a forced rewarded rebind may do. The references point at the controller's members, so
// this leaves the new unit stored there.
void AdsController::Rebind(std::shared_ptr<AdsDelegate>& bound, const std::shared_ptr<AdsLifecycleObserver>& own,
                           const std::shared_ptr<AdsLifecycleObserver>& external,
                           engine::Subscription& loadedSubscription, engine::ReactiveProperty<bool>& loaded,
                           std::shared_ptr<AdsDelegate> unit, const char* loadedLine) {
  if (bound) {
    bound->RemoveObserver(own);
    if (external) bound->RemoveObserver(external);
  }
  // Ended before the new subscription starts, so a late change of the old unit can't overwrite the
  // flag of the new one.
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

// Fetches the interstitial unit and binds it if it is new. The controller may end during either
// co_await, so the weak pointer is taken first and the object is touched again only through the
// locked self. If it is gone, the caller still gets the unit, but nothing is attached to it.
engine::Task<std::shared_ptr<AdsDelegate>> AdsController::GetInterstitial() {
  std::weak_ptr<AdsController> weak = weak_from_this();
  co_await engine::SwitchToMainThread{};
  AdsManagerDelegate& service = AdsManagerDelegate::RequireInstance();
  auto profile = service.AdsProfile();
  // Without a profile, or without an id in it, the service is asked with an empty unit id.
  AdId id{profile ? profile->GetInterstitialId().value_or(AdUnitId{}) : AdUnitId{}, std::nullopt};
  std::shared_ptr<AdsDelegate> unit = co_await service.GetInterstitialAds(std::move(id));
  auto self = weak.lock();
  if (!self) co_return unit;
  if (unit != self->_interstitialAds) {
    // Made once and reused for later units, so the observer that Rebind removes is the same object
    // that was added before.
    if (!self->_interstitialObserver) self->_interstitialObserver = self->MakeOwnObserver(AdType::Interstitial);
    self->Rebind(self->_interstitialAds, self->_interstitialObserver, self->_externalInterstitialObserver,
                 self->_interstitialLoadedSubscription, self->_interstitialAdsLoadedSubject, unit,
                 "Interstitial Ads loaded: ");
  }
  co_return unit;
}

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
    // The external interstitial observer is attached to the native unit as well, so it hears the
    // events of both formats.
    self->Rebind(self->_nativeInterstitialAds, self->_nativeInterstitialObserver, self->_externalInterstitialObserver,
                 self->_nativeInterstitialLoadedSubscription, self->_nativeInterstitialAdsLoadedSubject, unit,
                 "Native interstitial ads loaded: ");
  }
  co_return unit;
}

// Same course as GetInterstitial, but with no id to pass and a wider rule for rebinding.
engine::Task<std::shared_ptr<AdsDelegate>> AdsController::GetRewarded(bool force) {
  std::weak_ptr<AdsController> weak = weak_from_this();
  co_await engine::SwitchToMainThread{};
  std::shared_ptr<AdsDelegate> unit = co_await AdsManagerDelegate::RequireInstance().GetRewardsAds();
  auto self = weak.lock();
  if (!self) co_return unit;
  // A reference to the member, not a copy: once Rebind returns, bound names the new unit.
  const std::shared_ptr<AdsDelegate>& bound = self->_rewardedAds;
  // While the placeholder is bound, every call rebinds, even if the service returns the same
  // placeholder again.
  if (!bound || force || bound->IsPlaceholder() || bound != unit) {
    if (!self->_rewardedObserver) self->_rewardedObserver = self->MakeOwnObserver(AdType::Rewarded);
    self->Rebind(self->_rewardedAds, self->_rewardedObserver, self->_externalRewardedObserver,
                 self->_rewardedLoadedSubscription, self->_rewardedAdsLoadedSubject, unit, "Rewarded Ads loaded: ");
    // The hash of the address only tells one unit object from another in the log.
    Log::D("bindRewardedAd success! " + std::to_string(std::hash<const void*>()(unit.get())), kTag);
  }
  if (unit && unit->IsPlaceholder())
    Log::W("[" + self->TypeName() + "] GetRewarded received FakeAds, will retry later", kTag);
  co_return unit;
}

}  // namespace mavo::sdk::framework
