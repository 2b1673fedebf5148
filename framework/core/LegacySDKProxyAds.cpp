// The facade's ad members over the facade's ads controller (`LegacyAdsImpl`), and the ad
// dispatchers. The controller's unit observers raise the dispatchers on the main thread.
#include <memory>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacyAdsController.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"

namespace mavo::sdk::framework {
namespace {

using C = LegacySDKProxy::Callbacks;
using D = LegacySDKProxy::Dispatcher::Ads;

constexpr const char* kTag = "LegacyAdsImpl";

// The facade's ads: one controller, bound once the ads manager is ready. Main thread. Never
// destroyed: the units the controller observes may outlive the process's statics.
struct LegacyAdsImpl {
  // Null until SubscribeAds creates the controller, and null again once that subscription is
  // disposed or a reset runs, so each reader has to handle the empty case.
  std::shared_ptr<LegacyAdsController> controller;
};

// Built on first use, so the reset callback registered during static initialization and any early
// caller find a valid object whatever the initialization order of other files.
LegacyAdsImpl& Impl() {
  static auto* impl = new LegacyAdsImpl();
  return *impl;
}

// The variable exists only so that the registration runs during static initialization. On a reset,
// the assignment of a fresh struct drops this holder's reference to the controller, as at process
// start.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Impl() = LegacyAdsImpl(); });

// A borrowed pointer, valid only while the holder keeps its reference. Callers fetch it anew in
// each call, test it for null and don't store it.
LegacyAdsController* Controller() { return Impl().controller.get(); }

// Asks the ads delegate on each call, with no cached answer. A missing delegate and an exception
// both count as "not initialized", so callers can use this as a plain test without a try of their
// own.
bool AdsInitialized() {
  try {
    AdsManagerDelegate* ads = AdsManagerDelegate::DelegateInstance();
    return ads && ads->IsInitialized();
  } catch (...) {
    Log::E("IsAdsReady failed", kTag, std::current_exception());
    return false;
  }
}

void NotInitialized() { Log::D("IsAdsInitialized false!", kTag); }

// Shared gate of the three per-format questions; `loaded` picks the format. The conditions are
// tested in order and the first that fails answers false: with an interstitial already loaded but
// no network, the answer is still false. Only the uninitialized ads layer leaves a log line.
bool Ready(bool (AdsController::*loaded)() const) {
  if (!LegacySDKProxy::IsInited() || !NetworkUtils::IsNetworkConnected()) return false;
  if (!AdsInitialized()) {
    NotInitialized();
    return false;
  }
  LegacyAdsController* controller = Controller();
  return controller && (controller->*loaded)();
}

void Deliver(const std::string& placement, const AdsResult& result, const std::function<void(std::string, bool)>& onResult,
             const std::function<void(std::string, AdsResult)>& onAdsResultHandler) {
  // Either callback may be empty. The short form comes first and folds each cause but Success into
  // false; the second handler gets the whole result. An SdkNotReady answer thus arrives as
  // (placement, false), then as the result with its cause.
  if (onResult) onResult(placement, result.Cause == AdCause::Success);
  if (onAdsResultHandler) onAdsResultHandler(placement, result);
}

// An answer without a road reaches the caller in a later main-thread step, as a road's does.
void Answer(std::string placement, AdsResult result, std::function<void(std::string, bool)> onResult,
            std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  // The step owns the placement, the result and both callbacks, because the caller's arguments may
  // be gone by the time it runs.
  engine::PostToMain([placement = std::move(placement), result = std::move(result), onResult = std::move(onResult),
                      onAdsResultHandler = std::move(onAdsResultHandler)] {
    Deliver(placement, result, onResult, onAdsResultHandler);
  });
}

// A check-and-show road of the controller, answered once whatever happens: a road that fails
// (its checker threw) answers "not shown", so the caller's continuation still runs.
engine::Task<void> CheckAndShow(engine::Task<AdsResult> road, AdType type, std::string placement,
                                std::function<void(std::string, bool)> onResult,
                                std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  // The coroutine takes its parameters by value since it goes on after StartCheckAndShow has
  // returned; a reference to the caller's placement could dangle after the first suspension.
  AdsResult result = AdsResult::Build(type, AdCause::InternalError);
  bool canceled = false;
  try {
    result = co_await road;
  } catch (const engine::OperationCanceledException&) {
    canceled = true;  // the controller went away with the process: nobody is left to tell
  } catch (...) {
    Log::W("CheckAndShow " + placement + " failed: " + engine::DescribeException(std::current_exception()), kTag);
    result = AdsResult::Build(type, AdCause::InternalError, engine::DescribeException(std::current_exception()));
  }
  // Cancellation is the one outcome that runs neither callback. It is tested before the thread
  // switch, so nothing more is scheduled for it.
  if (canceled) co_return;
  // The callbacks run on the main thread wherever the road ended. The switch stands after the try
  // block because C++ forbids co_await inside a catch handler, and so success and failure share
  // one delivery.
  co_await engine::SwitchToMainThread{};
  Deliver(placement, result, onResult, onAdsResultHandler);
}

// The controller's check-and-show road of `type`; without a controller the answer is SdkNotReady.
using CheckAndShowRoad = engine::Task<AdsResult> (AdsController::*)(std::string, AdsChecker, std::optional<double>,
                                                                     engine::CancellationToken);
// Common start of the check-and-show members. `type` only labels the results built here and in
// CheckAndShow, while `road` decides what is shown, so callers must pass a matching pair.
void StartCheckAndShow(AdType type, CheckAndShowRoad road, const std::string& placement, AdsChecker checker,
                       std::function<void(std::string, bool)> onResult,
                       std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  LegacyAdsController* controller = Controller();
  if (!controller) {
    Answer(placement, AdsResult::Build(type, AdCause::SdkNotReady), std::move(onResult), std::move(onAdsResultHandler));
    return;
  }
  // The road gets no value for its optional number and a default cancellation token. Nobody awaits
  // the wrapper: its outcome reaches the caller through the callbacks alone.
  engine::Forget(CheckAndShow((controller->*road)(placement, std::move(checker), std::nullopt, {}), type, placement,
                              std::move(onResult), std::move(onAdsResultHandler)));
}

}  // namespace

// Creates the controller that the other ad members look up, then follows two signals in turn: the
// manager being ready, and the ads layer being initialized. Use one subscription at a time, since
// teardown clears the shared slot whichever call filled it.
engine::Subscription LegacySDKProxy::SubscribeAds() {
  Impl().controller = std::make_shared<LegacyAdsController>();
  // The observer holds the controller weakly, so the holder's reset can release it; a ready signal
  // that comes later finds the lock empty and does nothing.
  std::weak_ptr<LegacyAdsController> weak = Impl().controller;
  // Shared by the copies of the inner observer, so one SubscribeAds call raises OnAdsInitComplete
  // at most once, even if the initialized signal goes true, false and true again.
  auto told = std::make_shared<bool>(false);
  auto initialized = std::make_shared<engine::Subscription>();
  auto ready = std::make_shared<engine::Subscription>(AdsManager::ObservableAdsManagerReady().Subscribe(
      [weak, told, initialized](const bool& up) {
        auto controller = weak.lock();
        if (!up || !controller) return;
        // Runs for each true signal, and before the initialized state is observed, so the
        // controller has processed readiness before this code can announce completion.
        controller->ProcessAdsManagerReady(true);
        AdsManager* ads = AdsManager::Instance();
        // A holder that isn't disposed already has its inner subscription. The test keeps a
        // repeated ready signal from adding a second observer.
        if (!ads || !initialized->IsDisposed()) return;
        *initialized = ads->ObservableInitialized().Subscribe([told](const bool& on) {
          if (!on || *told) return;
          *told = true;
          // One frame after the ads layer reported it.
          engine::Forget([]() -> engine::Task<void> {
            co_await engine::NextFrame();
            Dispatcher::Ads::InvokeOnAdsInitComplete();
          }());
        });
      }));
  // The order matters: `ready` goes first, because its observer could otherwise fill `initialized`
  // again after that was disposed. The controller is dropped last.
  return engine::Subscription([initialized, ready] {
    ready->Dispose();
    initialized->Dispose();
    Impl().controller.reset();
  });
}

// Tells only whether the ads layer is initialized. Unlike the per-format questions below, it needs
// no network, no controller and no loaded ad.
bool LegacySDKProxy::IsAdsReady() { return AdsInitialized(); }

bool LegacySDKProxy::IsInterstitialAdReady() { return Ready(&AdsController::IsLoadedInterstitialAds); }

bool LegacySDKProxy::IsNativeInterstitialAdReady() { return Ready(&AdsController::IsLoadedNativeInterstitialAds); }

bool LegacySDKProxy::IsRewardAdReady() { return Ready(&AdsController::IsLoadedRewardedAds); }

// A request without an answer: before the framework is inited, or without a controller, it does
// nothing and logs nothing.
void LegacySDKProxy::LoadInterstitialAd() {
  if (!IsInited()) return;
  if (LegacyAdsController* controller = Controller()) engine::Forget(controller->CheckAndLoadInterstitialAd());
}

void LegacySDKProxy::LoadRewardAd() {
  if (!IsInited()) return;
  if (LegacyAdsController* controller = Controller()) engine::Forget(controller->CheckAndLoadRewardedAd());
}

void LegacySDKProxy::CheckAndShowInterstitial(const std::string& placement, AdsChecker checker,
                                              std::function<void(std::string, bool)> onResult,
                                              std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  // The member pointer fits the AdsController parameter only because the method is inherited from
  // there. If LegacyAdsController declared its own version, the pointer would have the derived
  // type and no longer convert.
  StartCheckAndShow(AdType::Interstitial, &LegacyAdsController::CheckAndShowInterstitialAd, placement,
                    std::move(checker), std::move(onResult), std::move(onAdsResultHandler));
}

void LegacySDKProxy::CheckAndShowNativeInterstitial(const std::string& placement, AdsChecker checker,
                                                    std::function<void(std::string, bool)> onResult,
                                                    std::function<void(std::string, AdsResult)> onAdsResultHandler) {
  StartCheckAndShow(AdType::Native, &LegacyAdsController::CheckAndShowNativeInterstitialAd, placement,
                    std::move(checker), std::move(onResult), std::move(onAdsResultHandler));
}

void LegacySDKProxy::ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                                  AdsController::LoadingDialog loadingDialog) {
  Log::I("ShowRewardAd", kTag);
  // A loading dialog lets the request go on to the controller while the ads aren't initialized.
  // Without one the failure is reported at once, inside this call, so onResult may run before
  // ShowRewardAd returns.
  if (!AdsInitialized() && !loadingDialog) {
    Log::I("ShowRewardAd failed IsAdsInitialized false !", kTag);
    if (onResult) onResult(placement, false);
    return;
  }
  // Takes over onResult, which must not be used below this point; each later outcome goes through
  // `closed`.
  auto closed = [placement, onResult = std::move(onResult)](bool rewarded) {
    Log::I(rewarded ? "ShowRewardAd success" : "ShowRewardAd failed", kTag);
    if (onResult) onResult(placement, rewarded);
  };
  LegacyAdsController* controller = Controller();
  if (!controller) {
    // No ads controller before the framework started: failed, in a later frame as a failed show is.
    engine::PostToMain([closed = std::move(closed)] { closed(false); });
    return;
  }
  // The lambda captures nothing and gets the road and `closed` as parameters, which the coroutine
  // frame keeps. Captures would live in the temporary closure, which is destroyed at the end of
  // this statement, while the coroutine may still be suspended.
  engine::Forget([](engine::Task<AdsResult> road, std::function<void(bool)> closed) -> engine::Task<void> {
    AdsResult result = AdsResult::Build(AdType::Rewarded, AdCause::InternalError);
    bool canceled = false;
    try {
      result = co_await road;
    } catch (const engine::OperationCanceledException&) {
      canceled = true;  // the controller went away with the process: nobody is left to tell
    } catch (...) {
      // The result keeps its initial InternalError here, so `closed` reports false after an
      // exception.
      Log::W("ShowRewardAd failed: " + engine::DescribeException(std::current_exception()), kTag);
    }
    if (canceled) co_return;
    co_await engine::SwitchToMainThread{};
    closed(result.Cause == AdCause::Success);
  }(controller->ShowRewardedAd(placement, false, std::move(loadingDialog)), std::move(closed)));
}

// The shared banner shows under its own scene, the controller's.
void LegacySDKProxy::ShowBanner(const std::string& /*scene*/) {
  if (!AdsInitialized()) return NotInitialized();
  LegacyAdsController* controller = Controller();
  if (!controller) return;
  // The hide flag is cleared on each call, but the banner is resumed only if it isn't marked as
  // showing, so a second ShowBanner in a row doesn't resume it again. A call before the ads are
  // initialized is dropped, not remembered.
  controller->SetShouldHide(false);
  if (!controller->IsShowing()) {
    controller->BannerProcessResumed();
    controller->SetShowing(true);
  }
}

void LegacySDKProxy::HideBanner() {
  if (!AdsInitialized()) return NotInitialized();
  LegacyAdsController* controller = Controller();
  if (!controller) return;
  // Both flags are set before the pause, without asking whether the banner was showing. The
  // cleared showing flag is what lets the next ShowBanner resume it.
  controller->SetShouldHide(true);
  controller->SetShowing(false);
  controller->BannerProcessPaused();
}

// --- dispatchers: the event's own holder first, then its bundle form ---

void LegacySDKProxy::Dispatcher::Ads::InvokeOnAdsInitComplete() { C::Ads::OnAdsInitComplete.Invoke(); }
// The plain start-load event carries just the ad unit id; the bundle form carries everything.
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
// Both forms of an interstitial failure carry the bundle, unlike the plain loaded, displayed,
// clicked and closed events, which pass nothing.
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
// One load failure raises four events, two plain ones and then two with the bundle. A listener on
// both OnRewardADFailed and OnRewardedADLoadFailed hears the same failure twice.
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardedADLoadFailed(const AdsBundle& b) {
  C::Ads::OnRewardADFailed.Invoke();
  C::Ads::OnRewardedADLoadFailed.Invoke();
  C::AdsExt::OnRewardFailed.Invoke(b);
  C::AdsExt::OnRewardedLoadFailed.Invoke(b);
}
// A display failure doesn't raise OnRewardADFailed or OnRewardFailed; those two belong to load
// failures.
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
// Here the plain closed event carries the bundle too, whereas the interstitial one passes nothing.
void LegacySDKProxy::Dispatcher::Ads::InvokeOnRewardADClosed(const AdsBundle& b) {
  C::Ads::OnRewardedADClosed.Invoke(b);
  C::AdsExt::OnRewardedClosed.Invoke(b);
}

}  // namespace mavo::sdk::framework
