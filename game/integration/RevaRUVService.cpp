/*
 * Connects the framework's events to the game's start-up, ad and remote-configuration work.
 * `InitService` subscribes the handlers and starts the framework; its ready callback passes on the
 * player's progress, then runs the caller's continuation and the game's own hook. The remote-fetch
 * handler renews the low-end rule in `OptimizeManager`, and that rule later decides which
 * interstitial is checked and shown. The pause, quit and ad-loading handlers write log lines.
 */
#include "game/integration/RevaRUVService.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/runtime/CoroutineHelper.h"
#include "game/foundation/GameLog.h"
#include "game/integration/Analytics.h"
#include "game/integration/IntegrationHooks.h"
#include "game/integration/JixGameAdsBuilder.h"
#include "game/integration/JixGameProtocol.h"
#include "game/integration/OptimizeManager.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;
using Callbacks = LegacySDKProxy::Callbacks;

const char* Text(bool value) { return value ? "True" : "False"; }

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RevaRUVService::Reset(); });

}  // namespace

RevaRUVService& RevaRUVService::Instance() {
  static RevaRUVService instance;
  return instance;
}

// Clears the start flag too, so `InitService` acts again after a reset.
void RevaRUVService::Reset() { Instance() = RevaRUVService(); }

void RevaRUVService::InitService(std::function<void()> onSdkInitComplete) {
  if (_initService) return;
  // Set before any other work, so a nested call during start-up returns at once.
  _initService = true;
  _onSdkInitComplete = std::move(onSdkInitComplete);

  // The subscriptions come before `Initialize`, so an event raised while the framework starts
  // already finds its handler. The lambdas capture nothing and look the service up when they run.
  Callbacks::App::OnAppPaused.Add([](bool paused) { Instance().OnAppPaused(paused); });
  Callbacks::App::OnAppQuit.Add([] { Instance().OnAppQuit(); });
  Callbacks::SDK::OnFirebaseReady.Add([](bool success) { Instance().OnFirebaseReady(success); });
  Callbacks::Ads::OnAdsInitComplete.Add([] { Instance().OnAdsInitComplete(); });
  // This handle is kept because the handler unsubscribes itself with it.
  _bannerLoadedHandle = Callbacks::Ads::OnBannerADLoaded.Add([] { Instance().OnBannerADLoaded(); });
  Callbacks::Ads::OnInterstitialADLoaded.Add([] { Instance().OnInterstitialADLoaded(); });
  Callbacks::Ads::OnInterstitialAdsLoadFailed.Add(
      [](mavo::sdk::framework::AdsBundle bundle) { Instance().OnInterstitialADFailed(bundle); });
  Callbacks::Ads::OnRewardedADLoaded.Add([] { Instance().OnRewardedADLoaded(); });
  Callbacks::Ads::OnRewardADFailed.Add([] { Instance().OnRewardADFailed(); });
  Callbacks::Remote::OnRemoteFetchComplete.Add([](bool success) { Instance().OnRemoteFetchComplete(success); });

  JixGameAdsBuilder::PrepareForSdkStartup();
  // The ready callback carries no result, so `success` is passed as true; the callback that takes
  // a flag does nothing.
  LegacySDKProxy::Initialize(JixGameProtocol::Instance(), std::make_shared<JixGameRoot>(0), [](bool) {},
                             [] { Instance().OnRevaRUVInitComplete(true); });
}

// The player's progress goes to the framework first, so it is in place when the caller's
// continuation and the property report run. An empty continuation is skipped.
void RevaRUVService::OnRevaRUVInitComplete(bool success) {
  SPOTDIFF_LOG(std::string("[Game] --- RevaRUV init: ") + (success ? "Success" : "Fail"));
  InitSDKModel(success);
  if (_onSdkInitComplete) _onSdkInitComplete();
  Analytics::ReportUserProperty(false);
  IntegrationHooks::SdkReady();  // the daily login achievement
}

void RevaRUVService::InitSDKModel(bool success) {
  if (!success) return;
  const auto player = IntegrationHooks::Player();
  // The level is sent less one: level 12 gives 11, and a missing player record gives -1. The play
  // count is sent unchanged, with 0 for a missing record.
  LegacySDKProxy::SetUserBLevel((player ? player->level : 0) - 1);
  LegacySDKProxy::SetUserBPlay(player ? player->playLevel : 0);
}

// The non-empty scene bypasses the answer remembered in `OptimizeManager`, so a rule fetched
// during play takes effect at the next call.
bool RevaRUVService::IsLowEndDevice() const { return OptimizeManager::Instance().IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS); }

// Has to choose by the same test as `TryShowInterstitial`; otherwise it would report on a format
// that is not the one to be shown.
bool RevaRUVService::IsInterstitialReady() const {
  return IsLowEndDevice() ? LegacySDKProxy::IsNativeInterstitialAdReady() : LegacySDKProxy::IsInterstitialAdReady();
}

void RevaRUVService::TryShowInterstitial(const std::string& placement, mavo::sdk::framework::AdsChecker checker,
                                         std::function<void(bool)> onComplete) {
  using mavo::sdk::framework::Log;
  if (IsLowEndDevice()) {
    Log::D("TryShow Native-Interstitial ", "RevaRUVService");
    // `onComplete` is moved into the callback so that it outlives this call. The name handed back
    // is just logged; the caller receives the shown flag.
    LegacySDKProxy::CheckAndShowNativeInterstitial(
        placement, std::move(checker), [onComplete = std::move(onComplete)](const std::string& name, bool shown) {
          SPOTDIFF_LOG("[RevaRUVService] TryShow Native-Interstitial onResult : " + name + ", " + Text(shown));
          if (onComplete) onComplete(shown);
        });
    // Needed because `checker` and `onComplete` have been moved from and must not be used by the
    // branch below.
    return;
  }
  Log::D("TryShow Interstitial ", "RevaRUVService");
  LegacySDKProxy::CheckAndShowInterstitial(
      placement, std::move(checker), [onComplete = std::move(onComplete)](const std::string& name, bool shown) {
        SPOTDIFF_LOG("[GamePlayManager]TryShow Interstitial onResult : " + name + ", " + Text(shown));
        if (onComplete) onComplete(shown);
      });
}

// Passes the number as given. `InitSDKModel` sends the level less one, so a caller that wants the
// same scale subtracts before calling.
void RevaRUVService::SetRevaRUV_BLevel(int level) { LegacySDKProxy::SetUserBLevel(level); }
void RevaRUVService::SetRevaRUV_BPlay(int play) { LegacySDKProxy::SetUserBPlay(play); }

void RevaRUVService::OnAppPaused(bool paused) {
  SPOTDIFF_LOG(std::string("[MavoCallback][OnAppPaused] paused:") + Text(paused));
}

void RevaRUVService::OnAppQuit() { SPOTDIFF_LOG("[MavoCallback][OnAppQuit]"); }

void RevaRUVService::OnFirebaseReady(bool success) {
  SPOTDIFF_LOG(std::string("[MavoCallback][OnFirebaseReady] success:") + Text(success));
  if (success && _onFirebaseReady) _onFirebaseReady();
}

void RevaRUVService::OnAdsInitComplete() { SPOTDIFF_LOG("[MavoCallback][OnAdsInitComplete]"); }

void RevaRUVService::OnBannerADLoaded() {
  SPOTDIFF_LOG("[MavoCallback][OnBannerADLoaded]");
  // Unsubscribes on the first load, so later banner loads do not reach this handler.
  Callbacks::Ads::OnBannerADLoaded.Remove(_bannerLoadedHandle);
}

void RevaRUVService::OnInterstitialADLoaded() { SPOTDIFF_LOG("[MavoCallback][OnInterstitialADLoaded]"); }

void RevaRUVService::OnInterstitialADFailed(const mavo::sdk::framework::AdsBundle&) {
  SPOTDIFF_LOG("[MavoCallback][OnInterstitialADFailed]");
}

void RevaRUVService::OnRewardedADLoaded() { SPOTDIFF_LOG("[MavoCallback][OnRewardedADLoaded]"); }

void RevaRUVService::OnRewardADFailed() { SPOTDIFF_LOG("[MavoCallback][OnRewardADFailed]"); }

void RevaRUVService::OnRemoteFetchComplete(bool success) {
  SPOTDIFF_LOG(std::string("[MavoCallback][OnRemoteFetchComplete] success:") + Text(success));
  try {
    // Runs after a failed fetch as well, and before the hook below, so the hook's work already
    // sees the renewed rule.
    OptimizeManager::Instance().Init();
    SPOTDIFF_LOG(std::string("[GameLaunch]OnRemoteFetched:") + Text(success));
    if (success) {
      // Set before the hook, so code run by it reads true; the flag stays true even if the hook
      // throws.
      _isRemoteFetchComplete = true;
      IntegrationHooks::RemoteConfigFetched();  // daily tasks, level records, the replacement table
    } else {
      // If the repeated fetch also reports failure, this handler schedules another one after the
      // same delay; the number of tries has no limit here.
      mavo::sdk::framework::CoroutineHelper::Instance()->StartDelayed(kRefetchDelaySeconds,
                                                                     [] { LegacySDKProxy::FetchAll(); });
    }
  } catch (const std::exception& e) {
    // A standard exception from the steps above is written to both logs and does not reach the
    // framework's callback code.
    GameLog::LogError(e);
    LegacySDKProxy::LogException(e);
  }
}

}  // namespace game
