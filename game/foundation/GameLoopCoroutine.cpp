/*
 * Adds up frame time in Update and, past the threshold, runs the subscribers of one static event
 * shared by all instances. The list is copy-on-write: Subscribe, Unsubscribe and Clear swap in a
 * new vector under the mutex and leave the old one untouched. Update can therefore walk its
 * snapshot without holding the lock, and an action may subscribe or unsubscribe during a tick
 * without deadlock.
 */
#include "game/foundation/GameLoopCoroutine.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {

GameLoopCoroutine::TickEvent GameLoopCoroutine::OnBackUpdateEvent;

namespace {
// The event is static and outlives any component, so its subscribers have to be dropped by a
// registered reset callback.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GameLoopCoroutine::OnBackUpdateEvent.Clear(); });
}  // namespace

GameLoopCoroutine::TickEvent::TickEvent() : _list(std::make_shared<std::vector<Action>>()) {}

void GameLoopCoroutine::TickEvent::Subscribe(Action action) {
  // Empty actions are dropped here, so a tick has no empty delegate to call.
  if (!action) return;
  std::lock_guard lock(_mutex);
  auto next = std::make_shared<std::vector<Action>>(*_list);
  next->push_back(std::move(action));
  _list = std::move(next);
}

void GameLoopCoroutine::TickEvent::Unsubscribe(const Action& action) {
  std::lock_guard lock(_mutex);
  auto it = std::find(_list->rbegin(), _list->rend(), action);
  if (it == _list->rend()) return;
  auto next = std::make_shared<std::vector<Action>>(*_list);
  // Turns the reverse position into an index that is valid in the copy: for the list A, B, A and
  // action A, the distance to rend is 3, so index 2 is erased.
  next->erase(next->begin() + (std::distance(it, _list->rend()) - 1));
  _list = std::move(next);
}

std::size_t GameLoopCoroutine::TickEvent::Count() const {
  std::lock_guard lock(_mutex);
  return _list->size();
}

void GameLoopCoroutine::TickEvent::Clear() {
  std::lock_guard lock(_mutex);
  _list = std::make_shared<std::vector<Action>>();
}

std::shared_ptr<const std::vector<GameLoopCoroutine::Action>> GameLoopCoroutine::TickEvent::Snapshot() const {
  std::lock_guard lock(_mutex);
  return _list;
}

void GameLoopCoroutine::Update() {
  _counter += engine::Engine::Current().Time().deltaTime;
  if (!(_counter > _count)) return;
  // Starts again from zero and drops the overshoot: a tick at 60.5 leaves 0, not 0.5, and one very
  // long frame gives one tick, not several.
  _counter = 0;
  auto subscribers = OnBackUpdateEvent.Snapshot();
  for (const auto& action : *subscribers) {
    try {
      action();
    } catch (...) {
      std::exception_ptr error = std::current_exception();
      GameLog::LogError("GameLoopCoroutine",
                        "tick subscriber failed: " + engine::ExceptionInfo::From(error).FullText());
      FirebaseExtension::LogException(error);
    }
  }
}

}  // namespace game
