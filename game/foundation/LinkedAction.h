#pragma once
// A named queue of steps played one after another: each step, when done, asks for the next.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace game {

class LinkedAction {
 public:
  explicit LinkedAction(std::string id) : queueID(std::move(id)) {}

  void EnqueueAction(std::function<void()> action, bool addFirst = false);
  // Runs the front step. When it throws (logged with the queue's name as tag), the steps behind
  // it are tried in turn until one runs through or the queue is empty.
  void PlayQueueAction();
  void Clear() { _linkedActions.clear(); }
  std::size_t Count() const { return _linkedActions.size(); }
  const std::string& QueueID() const { return queueID; }

 private:
  // False when the step threw.
  bool RunFront();

  std::string queueID;
  std::deque<std::function<void()>> _linkedActions;
};

}  // namespace game
