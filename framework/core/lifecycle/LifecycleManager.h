#pragma once
// The app's lifecycle as observable flags: resumed (the window has focus), foreground (an
// activity is started), paused and quitting, fed by the engine's focus, pause and quit callbacks
// of a component on a kept scene object "LifecycleManager" and by the platform's app state. Their
// latest values, with the navigator's routing, become snapshots, debounced by 50 ms of unscaled
// frame time, that lifecycle observers hear. A pause counts as a possible quit, as on a phone;
// quitting never goes back to false. Main thread, except the foreground stream, which changes on
// the platform's thread.
#include <list>
#include <string>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "framework/core/lifecycle/AppState.h"
#include "framework/core/navigation/Navigator.h"

namespace mavo::sdk::framework::utils::lifecycle {

// One debounced picture of the app's state: compared by value.
struct LifecycleSnapshot {
  bool IsForeground = false;
  bool IsResumed = false;
  navigation::Routing Routing;

  static LifecycleSnapshot Invalid() { return {}; }
  bool operator==(const LifecycleSnapshot&) const = default;
  // "LifecycleSnapshot{foreground: True, resumed: False}"
  std::string ToString() const;
};

class ILifecycleObserver {
 public:
  virtual ~ILifecycleObserver() = default;
  virtual void OnLifecycleChanged(const LifecycleSnapshot& snapshot) = 0;
};

class LifecycleManager : public engine::Behaviour<LifecycleManager> {
 public:
  static constexpr double DebounceDuration = 0.05;  // seconds

  static LifecycleManager* Instance();
  // The manager when one exists, else null (never makes one).
  static LifecycleManager* Existing() { return _instance.Get(); }

  // The start-up's hook: publishes a first snapshot, debounces the later ones and starts the
  // platform's app state (which reports the foreground at once). Once.
  void Init();
  bool IsInitialized() const { return _initialized; }

  engine::Observable<bool> ObservableResumedStatus() const { return _resumedStatusSubject.AsObservable(); }
  engine::Observable<bool> ObservableForeground() const { return _foregroundSubject.AsObservable(); }
  engine::Observable<bool> ObservablePaused() const { return _pausedSubject.AsObservable(); }
  engine::Observable<bool> ObservableQuitting() const { return _quittingSubject.AsObservable(); }
  engine::Observable<LifecycleSnapshot> ObservableLifecycle() const { return _lifecycleSnapshotSubject.AsObservable(); }
  engine::Observable<LifecycleSnapshot> ObservableLifecycleMainThread() const {
    return _lifecycleSnapshotSubject.AsObservable().ObserveOnMainThread();
  }
  LifecycleSnapshot CurrentLifecycleSnapshot() const { return _lifecycleSnapshotSubject.Value(); }

  // A new observer first hears the next snapshot, after the others; from then on it is first.
  void AddLifecycleObserver(ILifecycleObserver* observer);
  void RemoveLifecycleObserver(ILifecycleObserver* observer);

  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // The platform's app state; the analytics event only when the foreground flag changes.
  void HandleAppStateChanged(AppState state);
  // What a debounced snapshot does: publish it, then tell the observers.
  void OnLifecycleChanged(const LifecycleSnapshot& snapshot);

 private:
  inline static engine::Ref<LifecycleManager> _instance;
  bool _initialized = false;
  std::list<ILifecycleObserver*> _lifecycleObservers;
  std::list<ILifecycleObserver*> _pendingLifecycleObservers;
  engine::ReactiveProperty<LifecycleSnapshot> _lifecycleSnapshotSubject{LifecycleSnapshot::Invalid()};
  engine::ReactiveProperty<bool> _resumedStatusSubject{true};
  engine::ReactiveProperty<bool> _foregroundSubject{true};
  engine::ReactiveProperty<bool> _pausedSubject{false};
  engine::ReactiveProperty<bool> _quittingSubject{false};
  engine::CompositeDisposable _subscriptions;
  MulticastAction<AppState>::Handle _appStateHandle = 0;
};

}  // namespace mavo::sdk::framework::utils::lifecycle

namespace mavo::sdk::framework {
using utils::lifecycle::ILifecycleObserver;
using utils::lifecycle::LifecycleManager;
using utils::lifecycle::LifecycleSnapshot;
}  // namespace mavo::sdk::framework
