#pragma once
// The root component of the game scene. When it starts it runs the start-up sequence,
// one step per frame, from the engine settings to the start of the maker's framework;
// it holds IsSDKInited, which the splash screen waits for, runs the steps that need the
// framework once it is ready, and offers Try, the guard around one start-up step.
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Singleton.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/progression/GloryConfig.h"

namespace game {

// What a preload that runs out of time reports.
class TimeoutException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameMgr : public engine::MonoSingleton<GameMgr> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::ExitsInScene, true, "", false};
  }

  static constexpr float kPreloadTimeout = 2.0f;
  static constexpr const char* kPreloadTimeoutMessage = "Preload startup game config timeout, address:";
  static constexpr const char* kPackageLevelConfigAddress = PackageLevelConfig::addressablePath.data();
  static constexpr const char* kGloryConfigAddress = GloryConfig::AddressablePath;

  // Set once when the bridge service reports the framework's cloud services ready.
  inline static bool IsSDKInited = false;

  // Runs `method`; an exception goes to crash reporting, then to `onException`, and does not
  // propagate. `onFinal` runs after the step either way. Nothing runs without a method.
  // An exception of `onException` propagates once `onFinal` has run.
  static void Try(const std::function<void()>& method,
                  const std::function<void(std::exception_ptr)>& onException = {},
                  const std::function<void()>& onFinal = {});

  // Loads the packaged configuration at `address` into the asset loader's cache; ends when it has
  // loaded or, reporting a time-out, once the summed frame times reach kPreloadTimeout.
  template <class T>
  static engine::Routine PreloadStartupGameConfig(std::string address);

  static void GameLaunchInitPreFirebase();
  static void GameLaunchInitAfterFirebase();

  // Back to the state at process start (tests).
  static void ResetStatics() { IsSDKInited = false; }

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine StartupSequence();
  void ObserveDebug();
  static void ApplyDebugMode();
  static void InitSROptions();
  static void RequestNotification();
  static void InitCulture();
  static void InitViews();
  static void LogStep(const char* step);

  // Starts an asset-loader load of T at `address`; `done` runs on the main thread when it succeeded.
  template <class T>
  static void LoadConfigAsync(const std::string& address, std::function<void()> done);

  engine::Subscription _debugSubscription;
  bool _debugModePending = false;  // debug mode was reported before the device record was loaded
};

}  // namespace game

#include "game/startup/GameMgr.inl"
