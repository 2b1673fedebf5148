/*
 * Turns Android's activity start and stop callbacks into foreground and background events.
 * StartListening reaches a lazily made platform object, which registers a callbacks proxy with the
 * application; the proxy counts started activities under its mutex and, when the state flips,
 * calls NotifyAppState, which logs and raises the shared event. Subscribers that need the initial
 * state must be added before StartListening, since it reports Foreground as it runs.
 */
#include "framework/core/lifecycle/AppState.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "platform/native/JavaVm.h"

namespace mavo::sdk::framework::utils::lifecycle {
namespace {

struct Platform {
  std::mutex mutex;
  std::unique_ptr<IAppLifecyclePlatformApi> api;
};

Platform& SharedPlatform() {
  static Platform* platform = new Platform();  // the callbacks may still arrive during teardown
  return *platform;
}

MulticastAction<AppState>& Event() {
  static MulticastAction<AppState>* event = new MulticastAction<AppState>();
  return *event;
}

// The platform object goes first, so its destructor unregisters the callbacks before the
// subscribers are cleared.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  AppLifecyclePlatform::Reset();
  Event().Clear();
});

}  // namespace

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

MulticastAction<AppState>& AppStateEventNotifier::AppStateChanged() { return Event(); }

engine::Task<void> AppStateEventNotifier::StartListening() { return AppLifecyclePlatform::StartListening(); }

void AppStateEventNotifier::NotifyAppState(AppState state) {
  Log::W(std::string("App state changed to: ") + AppStateName(state), "AppStateEventNotifier");
  Event().Invoke(state);
}

IAppLifecyclePlatformApi& AppLifecyclePlatform::Api() {
  Platform& platform = SharedPlatform();
  std::lock_guard lock(platform.mutex);
  if (!platform.api) platform.api = std::make_unique<AndroidAppLifecycleApi>();
  return *platform.api;
}

void AppLifecyclePlatform::Reset() {
  // Declared before the lock and therefore destroyed after it is released: the old object's
  // destructor calls into Java without the mutex held.
  std::unique_ptr<IAppLifecyclePlatformApi> dropped;
  std::lock_guard lock(SharedPlatform().mutex);
  dropped = std::move(SharedPlatform().api);
}

ActivityLifecycleCallbacksProxy::ActivityLifecycleCallbacksProxy(Notify notify)
    : JavaProxy("android.app.Application$ActivityLifecycleCallbacks"), _notify(notify) {
  using platform::native::JavaObject;
  Implement("onActivityStarted", [this](const JavaObject&) { OnActivityStarted(); });
  Implement("onActivityStopped", [this](const JavaObject&) { OnActivityStopped(); });
  for (const char* ignored : {"onActivityResumed", "onActivityPaused", "onActivityDestroyed"})
    Implement(ignored, [](const JavaObject&) {});
  // These two callbacks carry a Bundle beside the activity, so their handlers take two arguments.
  Implement("onActivityCreated", [](const JavaObject&, const JavaObject&) {});
  Implement("onActivitySaveInstanceState", [](const JavaObject&, const JavaObject&) {});
}

void ActivityLifecycleCallbacksProxy::OnActivityStarted() {
  bool report = false;
  {
    std::lock_guard lock(_mutex);
    ++_startedCount;
    // After a stop has brought the count to 0, the next start makes it 1 and reports; a second
    // start makes it 2 but finds the flag already cleared.
    if (_startedCount > 0 && _inBackground) {
      _inBackground = false;
      report = true;
    }
  }
  // Called outside the lock, so a subscriber may read StartedCount or InBackground without
  // deadlocking on the non-recursive mutex.
  if (report) _notify(AppState::Foreground);
}

void ActivityLifecycleCallbacksProxy::OnActivityStopped() {
  bool report = false;
  {
    std::lock_guard lock(_mutex);
    // Without the floor, an uncounted activity's stop would take the count to -1, and the next
    // start would only reach 0 and go unreported.
    _startedCount = std::max(0, _startedCount - 1);
    if (_startedCount == 0 && !_inBackground) {
      _inBackground = true;
      report = true;
    }
  }
  if (report) _notify(AppState::Background);
}

void ActivityLifecycleCallbacksProxy::ReportForeground() {
  {
    std::lock_guard lock(_mutex);
    _inBackground = false;
    // Counts an activity that started before registration: 0 becomes 1, so its later stop reaches
    // 0 and reports Background. A higher count such as 2 is kept.
    _startedCount = std::max(_startedCount, 1);
  }
  _notify(AppState::Foreground);
}

int32_t ActivityLifecycleCallbacksProxy::StartedCount() const {
  std::lock_guard lock(_mutex);
  return _startedCount;
}

bool ActivityLifecycleCallbacksProxy::InBackground() const {
  std::lock_guard lock(_mutex);
  return _inBackground;
}

AndroidAppLifecycleApi::AndroidAppLifecycleApi()
    : _callbacksProxy(std::make_shared<ActivityLifecycleCallbacksProxy>(&AppStateEventNotifier::NotifyAppState)) {
  // A failure is logged and leaves the application empty, which turns StartListening into a no-op
  // instead of failing the construction.
  try {
    platform::native::ScopedJavaAttach attach;
    if (auto activity = PlatformUtils::Android::CurrentActivity())
      _application = activity.Call<platform::native::JavaObject>("getApplication");
  } catch (const std::exception& e) {
    Log::E(std::string("No application object: ") + e.what(), "AppStateEventNotifier");
  }
}

AndroidAppLifecycleApi::~AndroidAppLifecycleApi() {
  if (!_application || !_callbacksHandle) return;
  try {
    platform::native::ScopedJavaAttach attach;
    _application.Call("unregisterActivityLifecycleCallbacks", _callbacksHandle);
  } catch (const std::exception&) {
    // The process is ending or the application is gone: nothing left to unregister from.
  }
}

engine::Task<void> AndroidAppLifecycleApi::StartListening() {
  if (!_application) co_return;
  if (!_isListening) {
    _isListening = true;
    platform::native::ScopedJavaAttach attach;
    // Kept as a member because unregistering must hand Java the same callbacks object that was
    // registered.
    _callbacksHandle = platform::native::JavaObject::ForProxy(_callbacksProxy);
    _application.Call("registerActivityLifecycleCallbacks", _callbacksHandle);
  }
  _callbacksProxy->ReportForeground();
}

}  // namespace mavo::sdk::framework::utils::lifecycle
