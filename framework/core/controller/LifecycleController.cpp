/*
 * Turns lifecycle snapshots and route checks into hook calls by comparing each new state with the
 * one held in _lifecycleInfoSubject. States reach Refresh from Initialize, the delayed check and
 * OnLifecycleChanged; Refresh stores the state, then fires the hooks for what changed. Dispose
 * ends the timer and the registration, and the destructor covers only a registration still open.
 */
#include "framework/core/controller/LifecycleController.h"

namespace mavo::sdk::framework::utils::controller {
namespace {
const char* Text(bool value) { return value ? "True" : "False"; }
}  // namespace

std::string LifecycleInfo::ToString() const {
  return "LifecycleInfo{snapshot: " + Snapshot.ToString() + ", topRoute: " + Text(IsTopRoute) + "}";
}

LifecycleController::~LifecycleController() {
  // A controller that goes without Dispose must not stay behind as an observer.
  if (!_registered) return;
  if (auto* manager = lifecycle::LifecycleManager::Existing()) manager->RemoveLifecycleObserver(this);
}

void LifecycleController::Initialize(const LifecycleBinding& binding) {
  lifecycle::LifecycleManager* manager = lifecycle::LifecycleManager::Instance();
  manager->AddLifecycleObserver(this);
  _registered = true;
  _routePath = binding.RoutePath;
  // Comes before the Refresh below, so a subclass is set up when that call fires its first hooks.
  OnInit(binding);
  Refresh({manager->CurrentLifecycleSnapshot(), true});
  _routeCheck = UniTimer::Delayed(std::chrono::milliseconds(50), [this] {
    const LifecycleInfo info{lifecycle::LifecycleManager::Instance()->CurrentLifecycleSnapshot(), CheckIsTopRoute()};
    if (_paused || !(info == CurrentLifecycleInfo())) Refresh(info);
  });
  _routeCheck.Start();
}

void LifecycleController::OnLifecycleChanged(const LifecycleSnapshot& snapshot) {
  Refresh({snapshot, CheckIsTopRoute()});
}

void LifecycleController::Dispose() {
  // Stopping the timer first keeps the delayed check from refreshing a controller whose OnDispose
  // has run.
  _routeCheck.Dispose();
  OnDispose();
  if (_registered) {
    if (auto* manager = lifecycle::LifecycleManager::Existing()) manager->RemoveLifecycleObserver(this);
    _registered = false;
  }
}

bool LifecycleController::CheckIsTopRoute() const { return Navigator::Instance().CurrentRouting().Current == _routePath; }

void LifecycleController::Refresh(const LifecycleInfo& info) {
  // Taken before Set overwrites it. Going up, foreground precedes resumed; going down, paused
  // precedes background. Losing only the top route fires just the paused hook.
  const LifecycleInfo old = CurrentLifecycleInfo();
  _lifecycleInfoSubject.Set(info);
  if (!old.IsForeground() && info.IsForeground()) OnAppForeground();
  if (!old.IsResumed() && info.IsResumed()) DispatchResumed();
  if (old.IsResumed() && !info.IsResumed()) DispatchPaused();
  if (old.IsForeground() && !info.IsForeground()) OnAppBackground();
}

void LifecycleController::DispatchResumed() {
  // Set before the hook, so IsPaused already answers false inside OnResumed.
  _paused = false;
  OnResumed();
}

void LifecycleController::DispatchPaused() {
  _paused = true;
  OnPaused();
}

void LifecycleController::AddSubscription(engine::Subscription subscription) {
  if (Subscriptions.IsDisposed()) return;
  Subscriptions.Add(std::move(subscription));
}

void LifecycleController::DisposeSubscriptions() {
  if (!Subscriptions.IsDisposed()) Subscriptions.Dispose();
}

}  // namespace mavo::sdk::framework::utils::controller
