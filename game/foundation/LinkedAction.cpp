/*
 * Feeds queued steps out one per call and catches whatever a step throws, so that a failing step
 * cannot stop the queue.
 */
#include "game/foundation/LinkedAction.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ExceptionInfo.h"

namespace game {

void LinkedAction::EnqueueAction(std::function<void()> action, bool addFirst) {
  if (addFirst) {
    _linkedActions.push_front(std::move(action));
  } else {
    _linkedActions.push_back(std::move(action));
  }
}

void LinkedAction::PlayQueueAction() {
  if (_linkedActions.empty()) {
    SPOTDIFF_LOG(queueID, "_queueActions all action excute finish!");
    return;
  }
  if (RunFront()) return;
  while (!_linkedActions.empty()) {
    if (RunFront()) return;
  }
}

bool LinkedAction::RunFront() {
  // The step leaves the queue before it runs, so it may enqueue steps or call PlayQueueAction
  // itself without being run a second time.
  std::function<void()> action = std::move(_linkedActions.front());
  _linkedActions.pop_front();
  if (!action) return true;
  try {
    action();
    return true;
  } catch (...) {
    GameLog::LogError(queueID, engine::ExceptionInfo::From(std::current_exception()).FullText());
    return false;
  }
}

}  // namespace game
