#pragma once
// The game's one bridge to the maker's framework. InitService (the start-up root's last step)
// subscribes the game's handlers to the framework's callbacks, fixes this launch's ad engine and
// starts the framework with the game's protocol and root package. The framework's ready callback
// (before its core has started) runs the game's post-start-up work; every remote-configuration
// snapshot refreshes the game's remote records, a failed one fetches again 60 s later.
// Interstitial requests pick the native-interstitial variant on a low-end device. Main thread.
#include <functional>
#include <string>

#include "framework/core/LegacySDKProxy.h"

namespace game {

class RevaRUVService {
 public:
  static constexpr float kRefetchDelaySeconds = 60.0f;

  static RevaRUVService& Instance();

  // Only the first call acts.
  void InitService(std::function<void()> onSdkInitComplete);
  bool IsInitServiceCalled() const { return _initService; }

  // Whether the device counts as low end for ads, asked afresh on every read.
  bool IsLowEndDevice() const;
  // Whether the interstitial TryShowInterstitial would show is loaded.
  bool IsInterstitialReady() const;
  // Shows the interstitial variant for this device at `placement`; `checker` is asked just before
  // it shows. `onComplete` (shown) runs on the main thread, false when no ad was shown.
  void TryShowInterstitial(const std::string& placement, mavo::sdk::framework::AdsChecker checker,
                           std::function<void(bool)> onComplete);

  // False until the first successful remote-configuration snapshot.
  bool IsRemoteFetchComplete() const { return _isRemoteFetchComplete; }
  void SetIsRemoteFetchComplete(bool complete) { _isRemoteFetchComplete = complete; }

  void SetRevaRUV_BLevel(int level);
  void SetRevaRUV_BPlay(int play);

  // The framework's callbacks (public so the callback table's order reads as the handlers').
  void OnAppPaused(bool paused);
  void OnAppQuit();
  void OnFirebaseReady(bool success);
  void OnAdsInitComplete();
  void OnBannerADLoaded();
  void OnInterstitialADLoaded();
  void OnInterstitialADFailed(const mavo::sdk::framework::AdsBundle& bundle);
  void OnRewardedADLoaded();
  void OnRewardADFailed();
  void OnRemoteFetchComplete(bool success);

  // Back to the state at process start (tests).
  static void Reset();

 private:
  void OnRevaRUVInitComplete(bool success);
  void InitSDKModel(bool success);

  std::function<void()> _onFirebaseReady;
  std::function<void()> _onSdkInitComplete;
  bool _initService = false;
  bool _isRemoteFetchComplete = false;
  mavo::sdk::framework::MulticastAction<>::Handle _bannerLoadedHandle = 0;
};

}  // namespace game
