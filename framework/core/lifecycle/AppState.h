#pragma once
// Whether the app is in the foreground, as the phone's activity lifecycle reports it: the
// Android side counts started activities (AndroidAppLifecycleApi) and raises AppStateChanged on
// its own thread when the count leaves or reaches zero.
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/core/Task.h"
#include "framework/core/utils/MulticastAction.h"
#include "platform/native/JavaObject.h"
#include "platform/native/JavaProxy.h"

namespace mavo::sdk::framework::utils::lifecycle {

enum class AppState : int32_t { Background = 0, Foreground = 1 };

const char* AppStateName(AppState state);  // "Background", "Foreground"

class AppStateEventNotifier {
 public:
  static MulticastAction<AppState>& AppStateChanged();
  // Starts the platform's listening, which reports Foreground at once.
  static engine::Task<void> StartListening();
  // Warning "App state changed to: {state}", then AppStateChanged.
  static void NotifyAppState(AppState state);
};

class IAppLifecyclePlatformApi {
 public:
  virtual ~IAppLifecyclePlatformApi() = default;
  virtual engine::Task<void> StartListening() = 0;
};

class AppLifecyclePlatform {
 public:
  // Made once (thread-safe): an AndroidAppLifecycleApi.
  static IAppLifecyclePlatformApi& Api();
  static engine::Task<void> StartListening() { return Api().StartListening(); }
  static void Reset();
};

// The activity-lifecycle callbacks of the Android application ("android.app.Application$
// ActivityLifecycleCallbacks"), counting started activities: the count reaching zero is
// Background, a start after it Foreground, each reported once. Called on the Android side's
// thread.
class ActivityLifecycleCallbacksProxy final : public platform::native::JavaProxy {
 public:
  using Notify = void (*)(AppState);
  explicit ActivityLifecycleCallbacksProxy(Notify notify);

  void OnActivityStarted();
  void OnActivityStopped();
  // StartListening's initial state: in the foreground with at least one started activity.
  void ReportForeground();
  int32_t StartedCount() const;
  bool InBackground() const;

 private:
  Notify _notify;
  mutable std::mutex _mutex;
  int32_t _startedCount = 0;
  bool _inBackground = false;
};

class AndroidAppLifecycleApi final : public IAppLifecyclePlatformApi {
 public:
  AndroidAppLifecycleApi();
  ~AndroidAppLifecycleApi() override;

  // Registers the callbacks the first time, then reports the foreground state (a started
  // activity counted) on every call. Without an application object nothing happens.
  engine::Task<void> StartListening() override;

 private:
  platform::native::JavaObject _application;
  std::shared_ptr<ActivityLifecycleCallbacksProxy> _callbacksProxy;
  platform::native::JavaObject _callbacksHandle;
  bool _isListening = false;
};

}  // namespace mavo::sdk::framework::utils::lifecycle
