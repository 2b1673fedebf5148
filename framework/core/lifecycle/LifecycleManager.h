#pragma once
// The app's lifecycle as observable flags: resumed (the window has focus), foreground, paused
// and quitting, fed by the engine's focus, pause and quit callbacks of a component on a kept
// scene object "LifecycleManager". A pause counts as a possible quit, as on a phone; quitting
// never goes back to false. Main thread.
#include "engine/reactive/ReactiveProperty.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace mavo::sdk::framework::utils::lifecycle {

class LifecycleManager : public engine::Behaviour<LifecycleManager> {
 public:
  static LifecycleManager* Instance();

  // The start-up's hook: the manager exists and listens from here on.
  void Init();
  bool IsInitialized() const { return _initialized; }

  engine::Observable<bool> ObservableResumedStatus() const { return _resumedStatusSubject.AsObservable(); }
  engine::Observable<bool> ObservableForeground() const { return _foregroundSubject.AsObservable(); }
  engine::Observable<bool> ObservablePaused() const { return _pausedSubject.AsObservable(); }
  engine::Observable<bool> ObservableQuitting() const { return _quittingSubject.AsObservable(); }

  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;

 private:
  inline static engine::Ref<LifecycleManager> _instance;
  bool _initialized = false;
  engine::ReactiveProperty<bool> _resumedStatusSubject{true};
  engine::ReactiveProperty<bool> _foregroundSubject{true};
  engine::ReactiveProperty<bool> _pausedSubject{false};
  engine::ReactiveProperty<bool> _quittingSubject{false};
};

}  // namespace mavo::sdk::framework::utils::lifecycle

namespace mavo::sdk::framework {
using utils::lifecycle::LifecycleManager;
}  // namespace mavo::sdk::framework
