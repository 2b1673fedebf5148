#pragma once
// The game's bridge to the maker's framework. InitService starts the framework once
// and, when the framework reports its cloud services ready, runs the game's completion
// action (the start-up root marks the game as ready there). Until the framework's
// start-up exists, "ready" arrives after a settable delay of game time.
#include <functional>
#include <string>

#include "engine/core/TimerOwner.h"

namespace game {

class RevaRUVService {
 public:
  static constexpr float kDefaultSdkReadyDelay = 0.5f;

  static RevaRUVService& Instance();

  // Only the first call acts.
  void InitService(std::function<void()> onSdkInitComplete);
  bool IsInitServiceCalled() const { return _started; }

  static constexpr float kRefetchDelaySeconds = 60.0f;

  // The framework's fetch-complete callback: on success the level configurations and the
  // replacement table's "release" update; on failure another fetch 60 s later, once per failure.
  void OnRemoteFetchComplete(bool success);
  bool IsRemoteFetchComplete() const { return _remoteFetchComplete; }

  // Shows an interstitial at `placement`; `canShow` is asked just before it shows. `onComplete`
  // (shown) runs on the main thread, false when no ad could be shown. Low-end devices get the
  // plain interstitial until the native-interstitial engine exists.
  void TryShowInterstitial(const std::string& placement, std::function<bool()> canShow,
                           std::function<void(bool)> onComplete);
  // Whether the interstitial TryShowInterstitial would show is loaded.
  bool IsInterstitialReady() const;

  // Seconds of game time between InitService and the framework's ready callback; 0 means the next frame.
  static void SetSdkReadyDelay(float seconds);
  static float SdkReadyDelay();

  // Back to the state at process start (tests).
  static void Reset();

 private:
  void OnSdkCloudReady();

  bool _started = false;
  bool _remoteFetchComplete = false;
  bool _ready = false;
  std::function<void()> _onSdkInitComplete;
  engine::TimerOwner _timers;  // the ready delay and the refetches; a reset cancels them
};

}  // namespace game
