/*
 * Merges three live inputs, the navigator's current route, the window focus and the app's
 * foreground state, into one debounced snapshot and hands each changed snapshot to the registered
 * observers. Init wires the streams together; before it runs, the engine callbacks still update
 * their own flags but no observer hears of them. Focus and foreground callbacks only set a flag,
 * and the combined stream later calls OnLifecycleChanged. Pause and quit bypass that stream: they
 * raise the quitting flag and checkpoint the databases directly.
 */
#include "framework/core/lifecycle/LifecycleManager.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Async.h"
#include "engine/core/MemoryStats.h"
#include "engine/reactive/CombineLatest.h"
#include "engine/scene/GameObject.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/AppDatabase.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework::utils::lifecycle {
namespace {
constexpr const char* kTag = "LifecycleManager";
const char* Text(bool value) { return value ? "True" : "False"; }
// Whole mebibytes, rounded toward zero: 1572864 bytes give 1, and 1048575 give 0.
int32_t Megabytes(int64_t bytes) { return static_cast<int32_t>(bytes / 1048576); }

// Started between the services' prepares and their starts.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"LifecycleManager.Init",
     [] {
       LifecycleManager::Instance()->Init();
       return engine::CompletedTask();
     }},
});

}  // namespace

std::string LifecycleSnapshot::ToString() const {
  return std::string("LifecycleSnapshot{foreground: ") + Text(IsForeground) + ", resumed: " + Text(IsResumed) + "}";
}

// Once the referenced component is gone, the next call builds a fresh one that still needs its own
// Init.
LifecycleManager* LifecycleManager::Instance() {
  if (LifecycleManager* live = _instance.Get()) return live;
  engine::GameObject* object = engine::GameObject::Create("LifecycleManager");
  engine::DontDestroyOnLoad(object);
  LifecycleManager* manager = object->AddComponent<LifecycleManager>();
  _instance = engine::Ref<LifecycleManager>(manager);
  return manager;
}

void LifecycleManager::Init() {
  if (_initialized) return;
  // Set before the wiring, so a repeated call cannot subscribe twice and deliver each change
  // double.
  _initialized = true;
  Navigator& navigator = Navigator::Instance();
  // Seeds the snapshot with the present values, so readers have a real state before the first
  // debounce window ends.
  _lifecycleSnapshotSubject.Set({_foregroundSubject.Value(), _resumedStatusSubject.Value(), navigator.CurrentRouting()});
  // The callbacks hold this reference instead of a bare this, because one may still fire after the
  // component is destroyed; Get then yields null and the call is dropped.
  engine::Ref<LifecycleManager> self(this);
  _subscriptions.Add(engine::CombineLatest(navigator.ObservableRouting(), _resumedStatusSubject.AsObservable(),
                                           _foregroundSubject.AsObservable())
                         .Select([](const std::tuple<Routing, bool, bool>& latest) {
                           // The tuple runs route, resumed, foreground while the snapshot starts
                           // with foreground, resumed. Both flags are bools, so swapping them
                           // would still compile.
                           return LifecycleSnapshot{std::get<2>(latest), std::get<1>(latest), std::get<0>(latest)};
                         })
                         .Debounce(DebounceDuration)
                         .Subscribe([self](const LifecycleSnapshot& snapshot) {
                           LifecycleManager* manager = self.Get();
                           // A flag that changed and came back within the window is no change.
                           if (manager && !(snapshot == manager->CurrentLifecycleSnapshot()))
                             manager->OnLifecycleChanged(snapshot);
                         }));
  _appStateHandle = AppStateEventNotifier::AppStateChanged().Add([self](AppState state) {
    if (LifecycleManager* manager = self.Get()) manager->HandleAppStateChanged(state);
  });
  // Comes after the handler is added, since listening reports Foreground at once and that first
  // report would otherwise be missed.
  engine::Forget(AppStateEventNotifier::StartListening());
}

void LifecycleManager::OnDestroy() {
  _subscriptions.Dispose();
  if (_appStateHandle) AppStateEventNotifier::AppStateChanged().Remove(_appStateHandle);
}

void LifecycleManager::OnApplicationFocus(bool hasFocus) {
  Log::D(std::string("OnApplicationFocus ") + Text(hasFocus), kTag);
  _resumedStatusSubject.Set(hasFocus);
}

void LifecycleManager::OnApplicationPause(bool pauseStatus) {
  Log::D(std::string("OnApplicationPause ") + Text(pauseStatus), kTag);
  _pausedSubject.Set(pauseStatus);
  if (pauseStatus) {
    ::mavo::sdk::framework::storage::AppDatabase::CheckpointAll();  // a paused app may be ended without a word
    Log::D("Android app paused, triggering quit event", kTag);
    // Listeners for quitting can thus hear it on a pause, without OnApplicationQuit ever being
    // called.
    _quittingSubject.Set(true);
  }
}

void LifecycleManager::OnApplicationQuit() {
  Log::D("OnApplicationQuit", kTag);
  _quittingSubject.Set(true);
  // The process ends after the quit: a checkpoint queued now might never run.
  ::mavo::sdk::framework::storage::AppDatabase::CheckpointAllNow();
  try {
    const engine::MemoryStats memory = engine::MemoryStats::Now();
    AnalyticsUtils::LogMavoEvent("revaruv_state", {{"item_category", std::string("quit")},
                                                   {"mem_allocated_mb", Megabytes(memory.allocatedBytes)},
                                                   {"mem_reserved_mb", Megabytes(memory.reservedBytes)},
                                                   {"mem_mono_mb", Megabytes(memory.heapBytes)}});
  } catch (...) {
    Log::E("Failed to log quit memory analytics event: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
}

void LifecycleManager::HandleAppStateChanged(AppState state) {
  const bool foreground = state == AppState::Foreground;
  // Set tells whether the value differed, so two Foreground reports in a row log at most one
  // analytics event.
  const bool changed = _foregroundSubject.Set(foreground);
  Log::D(std::string("AppState changed to: ") + AppStateName(state) + " changed:" + Text(changed), kTag);
  if (!changed) return;
  try {
    AnalyticsUtils::LogMavoEvent("revaruv_state", {{"item_category", std::string("lifecycle")},
                                                   {"foreground", std::string(foreground ? "true" : "false")}});
  } catch (...) {
    Log::E("Failed to log lifecycle analytics event: " + MavoFoundation::MessageOf(std::current_exception()), kTag);
  }
}

void LifecycleManager::OnLifecycleChanged(const LifecycleSnapshot& snapshot) {
  // Published before the observers run, so one that reads the current snapshot sees the same state
  // it is passed.
  _lifecycleSnapshotSubject.Set(snapshot);
  // Copies: an observer may add or remove observers while it hears the snapshot.
  const std::list<ILifecycleObserver*> observers = _lifecycleObservers;
  for (ILifecycleObserver* observer : observers) {
    // If A removes B while hearing the snapshot, B is still in the copy but no longer in the live
    // list, so its pointer is compared and never called.
    if (std::find(_lifecycleObservers.begin(), _lifecycleObservers.end(), observer) != _lifecycleObservers.end())
      observer->OnLifecycleChanged(snapshot);
  }
  // Newcomers hear the snapshot after the established observers. The queue is tested again each
  // round, so an observer added during a callback is served in this same pass.
  while (!_pendingLifecycleObservers.empty()) {
    ILifecycleObserver* observer = _pendingLifecycleObservers.front();
    _pendingLifecycleObservers.pop_front();
    // Moved to the live list before its call, so it can remove itself from inside the callback.
    // Pending X then Y end up as Y, X, followed by the older ones.
    _lifecycleObservers.push_front(observer);
    observer->OnLifecycleChanged(snapshot);
  }
}

void LifecycleManager::AddLifecycleObserver(ILifecycleObserver* observer) {
  // The pointer is not owned and must be removed before its object dies. A new observer waits here
  // until the next changed snapshot.
  if (observer) _pendingLifecycleObservers.push_back(observer);
}

void LifecycleManager::RemoveLifecycleObserver(ILifecycleObserver* observer) {
  _lifecycleObservers.remove(observer);
  // An observer may leave before its first snapshot, while it is still only in the pending list.
  _pendingLifecycleObservers.remove(observer);
}

}  // namespace mavo::sdk::framework::utils::lifecycle
