#pragma once
// The game scene's main-thread helper: a shared per-frame list of actions for objects
// that are not components, a queue that hands actions from any thread to the main
// thread one per frame, a list of per-frame conditions, and a host for routines that
// must outlive the screens that start them.
//
// An action that throws in any of these is logged, reported to crash reporting, and
// the list or queue goes on serving.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/scene/Component.h"
#include "game/foundation/Delegate.h"

namespace game {

class CoroutineTools : public engine::Behaviour<CoroutineTools> {
 public:
  using Action = Delegate<>;
  // Removed from the condition list once it answers true.
  using MyAction = std::function<bool()>;

  // The registered component; null, with an error line, before the game scene made one.
  static CoroutineTools* Instance();
  // Whether one is registered, without the error line (for those leaving after it at shutdown).
  static bool Exists();

  void AddUpdateFunction(Action action);
  void RemoveUpdateFunction(const Action& action);
  // Any thread.
  void StartActionWithMainThread(std::function<void()> action);
  void AddAction(MyAction condition);

  std::size_t UpdateFunctionCount() const { return _updateFunction.size(); }
  std::size_t QueuedCount() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine QueueLoop();
  engine::Routine ConditionLoop();
  void RunQueuedOnce();
  void RunConditionsOnce();
  static void ReportFailure(const char* where, std::exception_ptr error);

  std::vector<Action> _updateFunction;
  std::size_t i = 0;
  std::size_t updateFunctionCount = 0;
  mutable std::mutex _actionsLock;
  std::deque<std::function<void()>> _actions;
  std::vector<MyAction> _myActions;
};

}  // namespace game
