#pragma once
// The base of screen-bound controllers: turns lifecycle snapshots into foreground, resumed,
// paused and background hooks. Resumed means the app in the foreground, its window focused and
// the controller's route the navigator's current one. A controller starts paused.
#include <map>
#include <string>

#include "engine/reactive/CompositeDisposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/lifecycle/LifecycleManager.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework::utils::controller {

using lifecycle::LifecycleSnapshot;

struct LifecycleInfo {
  LifecycleSnapshot Snapshot;
  bool IsTopRoute = false;

  bool IsForeground() const { return Snapshot.IsForeground; }
  bool IsEngineResumed() const { return Snapshot.IsResumed; }
  bool IsResumed() const { return Snapshot.IsResumed && Snapshot.IsForeground && IsTopRoute; }
  bool operator==(const LifecycleInfo&) const = default;
  // "LifecycleInfo{snapshot: …, topRoute: True}"
  std::string ToString() const;
};

struct LifecycleBinding {
  navigation::RoutePath RoutePath;
  std::map<std::string, std::string> Args;
};

class LifecycleController : public lifecycle::ILifecycleObserver {
 public:
  LifecycleController() = default;
  LifecycleController(const LifecycleController&) = delete;
  LifecycleController& operator=(const LifecycleController&) = delete;
  ~LifecycleController() override;

  void OnLifecycleChanged(const LifecycleSnapshot& snapshot) override;
  // Registers with the lifecycle manager, takes the route, then hears the current snapshot as the
  // top route, and 50 ms later (unscaled) checks the route for real.
  virtual void Initialize(const LifecycleBinding& binding);
  // OnDispose, then leaves the lifecycle manager.
  virtual void Dispose();

  engine::Observable<LifecycleInfo> ObservableLifecycleInfo() const { return _lifecycleInfoSubject.AsObservable(); }
  LifecycleInfo CurrentLifecycleInfo() const { return _lifecycleInfoSubject.Value(); }
  bool IsPaused() const { return _paused; }
  void AddSubscription(engine::Subscription subscription);
  void DisposeSubscriptions();

 protected:
  virtual void DispatchResumed();
  virtual void DispatchPaused();
  virtual void OnInit(const LifecycleBinding&) {}
  virtual void OnAppForeground() {}
  virtual void OnResumed() {}
  virtual void OnPaused() {}
  virtual void OnAppBackground() {}
  virtual void OnDispose() {}

  engine::CompositeDisposable Subscriptions;

 private:
  bool CheckIsTopRoute() const;
  void Refresh(const LifecycleInfo& info);

  RoutePath _routePath;
  bool _paused = true;
  bool _registered = false;
  engine::ReactiveProperty<LifecycleInfo> _lifecycleInfoSubject{LifecycleInfo{LifecycleSnapshot::Invalid(), false}};
  UniTimer _routeCheck;
};

}  // namespace mavo::sdk::framework::utils::controller

namespace mavo::sdk::framework {
using utils::controller::LifecycleBinding;
using utils::controller::LifecycleController;
using utils::controller::LifecycleInfo;
}  // namespace mavo::sdk::framework
