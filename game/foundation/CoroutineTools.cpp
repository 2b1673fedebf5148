/*
 * Runs other objects' callbacks on the main thread. Update walks the shared function list, while
 * two routines started in Awake serve the action queue and the condition list once per frame. The
 * mutex covers only the queue, so the function and condition lists must be touched from the main
 * thread alone. Other code reaches the component through a single registered reference, set in
 * Awake and cleared in OnDestroy.
 */
#include "game/foundation/CoroutineTools.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {

namespace {

engine::Ref<CoroutineTools>& Registered() {
  static engine::Ref<CoroutineTools> instance;
  return instance;
}

}  // namespace

CoroutineTools* CoroutineTools::Instance() {
  if (CoroutineTools* live = Registered().Get()) return live;
  engine::Log::Error("CoroutineTools:脚本没有被挂载，或被提前调用了");
  return nullptr;
}

bool CoroutineTools::Exists() { return Registered().Get() != nullptr; }

void CoroutineTools::Awake() {
  CoroutineTools* live = Registered().Get();
  // The first live component keeps the registration; a later one only logs an error here and does
  // not replace it.
  if (live && live != this) {
    engine::Log::Error("CoroutineTools:脚本被挂载了多次");
  } else {
    Registered() = engine::Ref<CoroutineTools>(this);
  }
  StartCoroutine(QueueLoop());
  StartCoroutine(ConditionLoop());
}

void CoroutineTools::OnDestroy() {
  // Only the registered component clears the reference, so destroying a duplicate leaves the first
  // one reachable.
  if (Registered().Get() == this) Registered().Reset();
}

void CoroutineTools::AddUpdateFunction(Action action) {
  if (!action) return;
  // An action equal to one already listed is ignored, so a single RemoveUpdateFunction undoes any
  // number of adds.
  if (std::find(_updateFunction.begin(), _updateFunction.end(), action) != _updateFunction.end()) return;
  _updateFunction.push_back(std::move(action));
  updateFunctionCount = _updateFunction.size();
}

void CoroutineTools::RemoveUpdateFunction(const Action& action) {
  auto it = std::find(_updateFunction.begin(), _updateFunction.end(), action);
  if (it == _updateFunction.end()) return;
  _updateFunction.erase(it);
  updateFunctionCount = _updateFunction.size();
}

void CoroutineTools::StartActionWithMainThread(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(_actionsLock);
  _actions.push_back(std::move(action));
}

std::size_t CoroutineTools::QueuedCount() const {
  std::lock_guard lock(_actionsLock);
  return _actions.size();
}

void CoroutineTools::AddAction(MyAction condition) {
  if (condition) _myActions.push_back(std::move(condition));
}

void CoroutineTools::Update() {
  i = 0;
  updateFunctionCount = _updateFunction.size();
  // Adding and removing update `updateFunctionCount`, so a function added during the pass still
  // runs in this frame. The second test keeps the index inside the list.
  while (i < updateFunctionCount && i < _updateFunction.size()) {
    Action action = _updateFunction[i];  // the list may change while it runs
    try {
      action();
    } catch (...) {
      ReportFailure("update function", std::current_exception());
    }
    ++i;
  }
}

engine::Routine CoroutineTools::QueueLoop() {
  for (;;) {
    RunQueuedOnce();
    co_yield nullptr;
  }
}

engine::Routine CoroutineTools::ConditionLoop() {
  for (;;) {
    RunConditionsOnce();
    co_yield nullptr;
  }
}

// Takes one action per frame, so five queued actions need five frames. The lock is released before
// the action runs; otherwise an action that queues another would lock the same mutex twice, and
// other threads would wait for it to finish.
void CoroutineTools::RunQueuedOnce() {
  std::function<void()> action;
  {
    std::lock_guard lock(_actionsLock);
    if (_actions.empty()) return;
    action = std::move(_actions.front());
    _actions.pop_front();
  }
  try {
    action();
  } catch (...) {
    ReportFailure("main-thread action", std::current_exception());
  }
}

void CoroutineTools::RunConditionsOnce() {
  std::size_t index = 0;
  while (index < _myActions.size()) {
    // Calls a copy, because a condition may add another and make the vector move its elements.
    MyAction condition = _myActions[index];
    bool done = false;
    try {
      done = condition();
    } catch (...) {
      ReportFailure("condition", std::current_exception());
      done = true;  // a failing condition would fail every frame
    }
    if (done && index < _myActions.size()) {
      // The index stays put after an erase, since the next condition slides into this place. With
      // A, B, C and B done, C moves to index 1 and is still checked in this pass.
      _myActions.erase(_myActions.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      ++index;
    }
  }
}

void CoroutineTools::ReportFailure(const char* where, std::exception_ptr error) {
  GameLog::LogError("CoroutineTools", std::string(where) + " failed: " +
                                          engine::ExceptionInfo::From(error).FullText());
  FirebaseExtension::LogException(error);
}

}  // namespace game
