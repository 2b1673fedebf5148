// The facade's ad members, over the mediation SDK the launch's MAX engine was handed, and the ad
// dispatchers. Until the ads controller takes these roads over, the facade asks the SDK itself for
// the profile's interstitial, rewarded and banner units: it loads both full-screen units once ads
// are up and again after each show, and answers a show's caller when its ad closes.
#include <memory>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework {
namespace {

using platform::adnetwork::AdFormat;
using platform::adnetwork::AdInfo;
using platform::adnetwork::ErrorInfo;
using platform::adnetwork::MediationSdk;
using C = LegacySDKProxy::Callbacks;
using D = LegacySDKProxy::Dispatcher::Ads;

// The SDK of the launch's engine; null before the ads manager built one (or with an engine that
// is not over a mediation SDK).
MediationSdk* Network() {
  // Each step can end in null: no manager, no ads SDK inside it, or one of another type, for which
  // dynamic_cast gives null. Callers ask again on every use, so a manager built later is picked
  // up.
  AdsManager* manager = AdsManager::Instance();
  auto* max = manager ? dynamic_cast<ads::MaxMavoAds*>(manager->AdsSdk().get()) : nullptr;
  return max ? &max->Sdk() : nullptr;
}

// The profile's unit of a format; empty without one.
std::string UnitOf(AdFormat format) {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (!reva) return {};
  const AdsProfile& profile = reva->AdsProfile();
  const std::optional<AdUnitId>& id = format == AdFormat::Rewarded       ? profile.RewardsId
                                      : format == AdFormat::Interstitial ? profile.InterstitialId
                                                                         : profile.BannerId;
  return id ? id->Id() : std::string();
}

// What the facade's roads hold between a show and its close. Main thread.
struct FacadeAds {
  // A filled function also marks its format as busy: ShowFullscreen refuses a second show until
  // Closed empties it.
  std::function<void(bool)> interstitialClosed;
  std::function<void(bool)> rewardedClosed;
  // Set by OnRewarded and consumed by OnHidden, so the reward has to arrive before the close for
  // the show to count as watched.
  bool rewardGranted = false;
  bool bannerCreated = false;
};

FacadeAds& Roads() {
  static FacadeAds roads;
  return roads;
}

// A reset drops the waiting show callbacks without calling them and forgets the banner, so the
// next ShowBanner creates it again.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Roads() = FacadeAds(); });

bool AdsInitialized() {
  // A standing rule for the readiness checks: an exception from the ads layer is logged and counts
  // as not initialised instead of reaching the caller.
  try {
    AdsManagerDelegate* ads = AdsManagerDelegate::DelegateInstance();
    return ads && ads->IsInitialized();
  } catch (...) {
    Log::E("IsAdsReady failed", "LegacyAdsImpl", std::current_exception());
    return false;
  }
}

void NotInitialized() { Log::D("IsAdsInitialized false!", "LegacyAdsImpl"); }

// Stops at the first missing condition: framework initialised, network connected, ads initialised,
// SDK present. Only then is the SDK asked about the unit.
bool FormatReady(AdFormat format) {
  if (!LegacySDKProxy::IsInited() || !NetworkUtils::IsNetworkConnected()) return false;
  if (!AdsInitialized()) {
    NotInitialized();
    return false;
  }
  MediationSdk* network = Network();
  return network && network->IsReady(format, UnitOf(format));
}

// An empty unit id becomes "unknown", and an empty placement leaves "ad_placement" out altogether:
// Bundle("u1", "shop") carries both, Bundle("u1") the id alone.
AdsBundle Bundle(const std::string& unitId, const std::string& placement = {}) {
  AdsBundle bundle;
  bundle.AdUnitId = unitId.empty() ? "unknown" : unitId;
  if (!placement.empty()) bundle.Arguments["ad_placement"] = placement;
  return bundle;
}

void Load(AdFormat format) {
  MediationSdk* network = Network();
  const std::string unit = UnitOf(format);
  if (!network || unit.empty()) return;
  // The start event is raised only when no ad is ready, and before the SDK is asked, so listeners
  // hear the start before its result. With an ad already waiting, Load still reaches the SDK, but
  // without an event.
  if (!network->IsReady(format, unit)) {
    if (format == AdFormat::Rewarded) D::InvokeOnRewardedADStartLoad(Bundle(unit));
    if (format == AdFormat::Interstitial) D::InvokeOnInterstitialADStartLoad(Bundle(unit));
  }
  network->Load(format, unit);
}

void Deliver(const std::string& placement, const AdsResult& result, const std::function<void(std::string, bool)>& onResult,
             const std::function<void(std::string, AdsResult)>& onAdsResultHandler) {
  // Only Success counts as true: NotReady gives onResult(placement, false), while
  // onAdsResultHandler still learns the cause. Either handler may be empty.
  if (onResult) onResult(placement, result.Cause == AdCause::Success);
  if (onAdsResultHandler) onAdsResultHandler(placement, result);
}

// Every answer reaches the caller in a later main-thread step, as an ads controller's would.
void Answer(std::string placement, AdsResult result, std::function<void(std::string, bool)> onResult,
            std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  engine::PostToMain([placement = std::move(placement), result = std::move(result), onResult = std::move(onResult),
                      onAdsResultHandler = std::move(onAdsResultHandler)] {
    Deliver(placement, result, onResult, onAdsResultHandler);
  });
}

// The show's caller hears of its ad once.
void Closed(AdFormat format, bool success) {
  // Each full-screen format has its own slot, so an open interstitial does not block a rewarded
  // show. A reference is taken because the slot itself must be emptied below.
  std::function<void(bool)>& pending = format == AdFormat::Rewarded ? Roads().rewardedClosed : Roads().interstitialClosed;
  // The slot is emptied before the call, so the callback may start another show of the same format
  // without finding it busy. A second close for the same ad finds nothing to call.
  if (auto closed = std::exchange(pending, nullptr)) closed(success);
}

// A callback of the SDK (on its thread) becomes the facade's event on the main thread, while the
// facade's subscription lives.
template <class... Args>
std::function<void(const std::string&, const Args&...)> OnMain(
    std::shared_ptr<std::atomic<bool>> alive, AdFormat format,
    void (*handle)(AdFormat, const std::string&, const Args&...)) {
  return [alive, format, handle](const std::string& unitId, const Args&... args) {
    // Callbacks for a unit other than the profile's are dropped. If the profile has no unit,
    // UnitOf is empty and no named unit matches.
    if (unitId != UnitOf(format)) return;
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine || !alive->load()) return;
    // The arguments are captured by value, since the references belong to the SDK's call and may
    // be gone when the task runs.
    engine->PostToMain([alive, format, handle, unitId, args...] {
      // Checked again, because the subscription may end between the posting and this step.
      if (alive->load()) handle(format, unitId, args...);
    });
  };
}

void OnLoaded(AdFormat format, const std::string& unit, const AdInfo&) {
  if (format == AdFormat::Rewarded) D::InvokeOnRewardedADLoaded(Bundle(unit));
  if (format == AdFormat::Interstitial) D::InvokeOnInterstitialADLoaded(Bundle(unit));
  if (format == AdFormat::Banner) D::InvokeOnBannerADLoaded(Bundle(unit));
}

// A failed banner load raises no event. No new load starts from here; the next one comes from an
// explicit load call or a show attempt.
void OnLoadFailed(AdFormat format, const std::string& unit, const ErrorInfo&) {
  if (format == AdFormat::Rewarded) D::InvokeOnRewardedADLoadFailed(Bundle(unit));
  if (format == AdFormat::Interstitial) D::InvokeOnInterstitialAdsLoadFailed(Bundle(unit));
}

void OnDisplayed(AdFormat format, const std::string& unit, const AdInfo& ad) {
  if (format == AdFormat::Rewarded) {
    // A flag left over from an earlier rewarded ad must not count for this one.
    Roads().rewardGranted = false;
    D::InvokeOnRewardedADDisplayed(Bundle(unit, ad.placement));
  } else {
    D::InvokeOnInterstitialADDisplayed(Bundle(unit, ad.placement));
  }
}

void OnDisplayFailed(AdFormat format, const std::string& unit, const ErrorInfo&, const AdInfo& ad) {
  if (format == AdFormat::Rewarded) {
    D::InvokeOnRewardedADDisplayFailed(Bundle(unit, ad.placement));
  } else {
    D::InvokeOnInterstitialAdsDisplayFailed(Bundle(unit, ad.placement));
  }
  // The waiting caller hears false, which CheckAndShowInterstitial turns into DisplayFailed. The
  // replacement load comes last, so the failed ad's events precede the next start event.
  Closed(format, false);
  Load(format);
}

void OnClicked(AdFormat format, const std::string& unit, const AdInfo& ad) {
  if (format == AdFormat::Rewarded) D::InvokeOnRewardedADClicked(Bundle(unit, ad.placement));
  if (format == AdFormat::Interstitial) D::InvokeOnInterstitialADClicked(Bundle(unit, ad.placement));
}

void OnRewarded(AdFormat, const std::string&, const platform::adnetwork::Reward&, const AdInfo&) {
  // The reward is only noted; the caller is answered when the ad closes, as it may still be on
  // screen.
  Roads().rewardGranted = true;
}

void OnHidden(AdFormat format, const std::string& unit, const AdInfo& ad) {
  if (format == AdFormat::Rewarded) {
    D::InvokeOnRewardADClosed(Bundle(unit, ad.placement));
    // Reads and clears the flag in one step: a reward followed by the close gives closed(true), a
    // close without a reward gives closed(false).
    Closed(format, std::exchange(Roads().rewardGranted, false));
  } else {
    D::InvokeOnInterstitialADClosed(Bundle(unit, ad.placement));
    // An interstitial has nothing to earn, so closing it is already a success.
    Closed(format, true);
  }
  Load(format);
}

platform::adnetwork::FullscreenCallbacks FullscreenRoad(const std::shared_ptr<std::atomic<bool>>& alive, AdFormat format) {
  platform::adnetwork::FullscreenCallbacks callbacks;
  callbacks.onLoaded = OnMain(alive, format, &OnLoaded);
  callbacks.onLoadFailed = OnMain(alive, format, &OnLoadFailed);
  callbacks.onDisplayed = OnMain(alive, format, &OnDisplayed);
  callbacks.onDisplayFailed = OnMain(alive, format, &OnDisplayFailed);
  callbacks.onClicked = OnMain(alive, format, &OnClicked);
  callbacks.onHidden = OnMain(alive, format, &OnHidden);
  if (format == AdFormat::Rewarded) callbacks.onReceivedReward = OnMain(alive, format, &OnRewarded);
  return callbacks;
}

// Shows a full-screen ad; `closed` hears once whether it closed as a success (a rewarded ad: watched).
void ShowFullscreen(MediationSdk& network, AdFormat format, const std::string& placement, std::function<void(bool)> closed) {
  std::function<void(bool)>& pending = format == AdFormat::Rewarded ? Roads().rewardedClosed : Roads().interstitialClosed;
  if (pending) {
    // Another ad of the format is open: this show fails, in a later frame as a failed show does.
    engine::PostToMain([closed = std::move(closed)] {
      if (closed) closed(false);
    });
    return;
  }
  // An empty callback is replaced by one that does nothing, because an empty slot would read as
  // "no ad open" and let a second show through. The slot is filled before Show so that the outcome
  // finds its caller.
  pending = closed ? std::move(closed) : [](bool) {};
  network.Show(format, UnitOf(format), placement);
}

}  // namespace

engine::Subscription LegacySDKProxy::SubscribeAds() {
  // The SDK may be gone before the facade lets go (a test's own): the facade's handlers stop
  // instead of leaving the SDK.
  auto alive = std::make_shared<std::atomic<bool>>(true);
  // With no SDK at this moment nothing is subscribed, and no later step here makes up for it, so
  // the ads manager has to exist before this call for ad events to arrive.
  if (MediationSdk* network = Network()) {
    network->Subscribe(AdFormat::Interstitial, FullscreenRoad(alive, AdFormat::Interstitial));
    network->Subscribe(AdFormat::Rewarded, FullscreenRoad(alive, AdFormat::Rewarded));
    platform::adnetwork::BannerCallbacks banner;
    banner.onLoaded = OnMain(alive, AdFormat::Banner, &OnLoaded);
    network->SubscribeBanner(std::move(banner));
  }
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return engine::Subscription([alive] { alive->store(false); });
  auto told = std::make_shared<bool>(false);
  auto initialized = std::make_shared<engine::Subscription>(ads->ObservableInitialized().Subscribe([told](const bool& up) {
    // The values false, true, false, true act once, on the first true; `told` is shared state that
    // outlives each call of this handler.
    if (!up || *told) return;
    *told = true;
    Load(AdFormat::Interstitial);
    Load(AdFormat::Rewarded);
    // One frame after the ads layer reported it.
    engine::Forget([]() -> engine::Task<void> {
      // The lambda object is gone when this resumes, so it must capture nothing: captured values
      // would dangle.
      co_await engine::NextFrame();
      Dispatcher::Ads::InvokeOnAdsInitComplete();
    }());
  }));
  return engine::Subscription([alive, initialized] {
    // The flag goes down first, which also stops ad events that are already queued on the main
    // thread.
    alive->store(false);
    initialized->Dispose();
  });
}

// Tells whether the ads layer is up, not whether an ad is loaded.
bool LegacySDKProxy::IsAdsReady() { return AdsInitialized(); }

bool LegacySDKProxy::IsInterstitialAdReady() { return FormatReady(AdFormat::Interstitial); }

// The engine of this launch serves no native ads.
bool LegacySDKProxy::IsNativeInterstitialAdReady() {
  // The checks change only what is logged; every path answers false.
  if (!IsInited() || !NetworkUtils::IsNetworkConnected()) return false;
  if (!AdsInitialized()) NotInitialized();
  return false;
}

bool LegacySDKProxy::IsRewardAdReady() { return FormatReady(AdFormat::Rewarded); }

void LegacySDKProxy::LoadInterstitialAd() {
  if (IsInited()) Load(AdFormat::Interstitial);
}

void LegacySDKProxy::LoadRewardAd() {
  if (IsInited()) Load(AdFormat::Rewarded);
}

void LegacySDKProxy::CheckAndShowInterstitial(const std::string& placement, AdsChecker checker,
                                              std::function<void(std::string, bool)> onResult,
                                              std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  const AdType type = AdType::Interstitial;
  // Refusals are tried in order: the ads layer, a loaded ad, then the caller's own checker. The
  // first to fail names the cause.
  if (!AdsInitialized()) {
    Answer(placement, AdsResult::Build(type, AdCause::SdkNotReady), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  MediationSdk* network = Network();
  if (!network || !network->IsReady(AdFormat::Interstitial, UnitOf(AdFormat::Interstitial))) {
    // A miss also starts a load, so a later request may find an ad.
    Load(AdFormat::Interstitial);
    Answer(placement, AdsResult::Build(type, AdCause::NotReady), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  // The checker is asked last, so one with side effects, such as counting, runs only when an ad is
  // ready. An empty checker permits the show.
  if (checker && !checker()) {
    Answer(placement, AdsResult::Build(type, AdCause::ImpCap), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  // Deliver is called directly, since this callback already runs in a posted main-thread step. A
  // show refused because another interstitial is open also ends as DisplayFailed.
  ShowFullscreen(*network, AdFormat::Interstitial, placement,
                 [placement, onResult = std::move(onResult), onAdsResultHandler = std::move(onAdsResultHandler)](bool shown) {
                   Deliver(placement, AdsResult::Build(AdType::Interstitial, shown ? AdCause::Success : AdCause::DisplayFailed),
                           onResult, onAdsResultHandler);
                 });
}

void LegacySDKProxy::CheckAndShowNativeInterstitial(const std::string& placement, AdsChecker,
                                                    std::function<void(std::string, bool)> onResult,
                                                    std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  // No native unit: the request meets the placeholder, as with the MAX engine.
  Answer(placement, AdsResult::Build(AdType::Native, AdCause::NotImpl), std::move(onResult),
         std::move(onAdsResultHandler));
}

void LegacySDKProxy::ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                                  std::function<void()> loadingDialog) {
  Log::I("ShowRewardAd", "LegacyAdsImpl");
  // Only a call without a loading dialog is refused here, and its onResult runs before this method
  // returns; the other outcomes arrive in a later step.
  if (!AdsInitialized() && !loadingDialog) {
    Log::I("ShowRewardAd failed IsAdsInitialized false !", "LegacyAdsImpl");
    if (onResult) onResult(placement, false);
    return;
  }
  auto closed = [placement, onResult = std::move(onResult)](bool rewarded) {
    Log::I(rewarded ? "ShowRewardAd success" : "ShowRewardAd failed", "LegacyAdsImpl");
    if (onResult) onResult(placement, rewarded);
  };
  // Readiness is not checked first, so an ad that cannot be shown is reported through the SDK's
  // display failure and OnDisplayFailed.
  if (MediationSdk* network = Network()) {
    ShowFullscreen(*network, AdFormat::Rewarded, placement, std::move(closed));
  } else {
    // No engine to show it: failed, in a later frame as a failed show is.
    engine::PostToMain([closed = std::move(closed)] { closed(false); });
  }
}

void LegacySDKProxy::ShowBanner(const std::string& scene) {
  if (!AdsInitialized()) return NotInitialized();
  MediationSdk* network = Network();
  const std::string unit = UnitOf(AdFormat::Banner);
  if (!network || unit.empty()) return;
  // ShowBanner("home") followed by ShowBanner("shop") creates and loads the banner once, shows it
  // twice and leaves "shop" as its placement.
  if (!Roads().bannerCreated) {
    Roads().bannerCreated = true;
    network->CreateBanner(unit, platform::adnetwork::BannerPosition::BottomCenter);
    D::InvokeOnBannerADStartLoad(Bundle(unit, scene));
    network->LoadBanner(unit);
  }
  network->ShowBanner(unit);
  network->SetBannerPlacement(unit, scene);
}

void LegacySDKProxy::HideBanner() {
  if (!AdsInitialized()) return NotInitialized();
  MediationSdk* network = Network();
  // The created flag stays set after hiding, so the next ShowBanner shows the same banner without
  // loading it again.
  if (network && Roads().bannerCreated) network->HideBanner(UnitOf(AdFormat::Banner));
}

// --- dispatchers: the event's own holder first, then its bundle form ---

void LegacySDKProxy::Dispatcher::Ads::InvokeOnAdsInitComplete() { C::Ads::OnAdsInitComplete.Invoke(); }
void LegacySDKProxy::Dispatcher::Ads::InvokeOnBannerADStartLoad(const AdsBundle& b) {
  C::Ads::OnBannerADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnBannerStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnBannerADLoaded(const AdsBundle& b) {
  C::Ads::OnBannerADLoaded.Invoke();
  C::AdsExt::OnBannerLoaded.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADStartLoad(const AdsBundle& b) {
  C::Ads::OnInterstitialADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnInterstitialStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADLoaded(const AdsBundle& b) {
  C::Ads::OnInterstitialADLoaded.Invoke();
  C::AdsExt::OnInterstitialLoaded.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialAdsLoadFailed(const AdsBundle& b) {
  C::Ads::OnInterstitialAdsLoadFailed.Invoke(b);
  C::AdsExt::OnInterstitialLoadFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialAdsDisplayFailed(const AdsBundle& b) {
  C::Ads::OnInterstitialAdsDisplayFailed.Invoke(b);
  C::AdsExt::OnInterstitialDisplayFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADDisplayed(const AdsBundle& b) {
  C::Ads::OnInterstitialADDisplayed.Invoke();
  C::AdsExt::OnInterstitialDisplayed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADClicked(const AdsBundle& b) {
  C::Ads::OnInterstitialADClicked.Invoke();
  C::AdsExt::OnInterstitialClicked.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnInterstitialADClosed(const AdsBundle& b) {
  C::Ads::OnInterstitialADClosed.Invoke();
  C::AdsExt::OnInterstitialClosed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADStartLoad(const AdsBundle& b) {
  C::Ads::OnRewardedADStartLoad.Invoke(b.AdUnitId);
  C::AdsExt::OnRewardedStartLoad.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoaded(const AdsBundle& b) {
  C::Ads::OnRewardedADLoaded.Invoke();
  C::AdsExt::OnRewardedLoaded.Invoke(b);
}
// One failed load raises four events, two in each holder group, so a listener on both names hears
// it twice. A display failure raises none of these.
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoadFailed(const AdsBundle& b) {
  C::Ads::OnRewardADFailed.Invoke();
  C::Ads::OnRewardedADLoadFailed.Invoke();
  C::AdsExt::OnRewardFailed.Invoke(b);
  C::AdsExt::OnRewardedLoadFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADDisplayFailed(const AdsBundle& b) {
  C::Ads::OnRewardedADDisplayFailed.Invoke();
  C::AdsExt::OnRewardedDisplayFailed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADDisplayed(const AdsBundle& b) {
  C::Ads::OnRewardedADDisplayed.Invoke();
  C::AdsExt::OnRewardedDisplayed.Invoke(b);
}
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADClicked(const AdsBundle& b) {
  C::Ads::OnRewardedADClicked.Invoke();
  C::AdsExt::OnRewardedClicked.Invoke(b);
}
// Both forms carry the bundle here, so a plain listener also learns the unit and placement; the
// interstitial's plain close event carries nothing.
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardADClosed(const AdsBundle& b) {
  C::Ads::OnRewardedADClosed.Invoke(b);
  C::AdsExt::OnRewardedClosed.Invoke(b);
}

}  // namespace mavo::sdk::framework
