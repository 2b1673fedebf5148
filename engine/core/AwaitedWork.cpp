/*
 * Tracks work in flight as numbered entries in a Core shared with the tickets. Copies of a ticket
 * share one State, whose destructor ends the entry if End() has not done so before. WaitIdle
 * sleeps until the last entry goes.
 */
#include "engine/core/AwaitedWork.h"

#include <utility>

namespace engine {

// Held by shared_ptr from each ticket's State, so a ticket may outlive the AwaitedWork that issued
// it.
struct AwaitedWork::Core {
  std::mutex mutex;
  std::condition_variable idle;
  std::map<std::uint64_t, std::string> inFlight;  // by start order
  std::uint64_t nextId = 1;

  void End(std::uint64_t id) {
    std::lock_guard lock(mutex);
    // Ending twice, or after WaitIdle gave up on the entry, erases nothing and wakes nobody.
    if (inFlight.erase(id) > 0 && inFlight.empty()) idle.notify_all();
  }
};

struct AwaitedWork::Ticket::State {
  State(std::shared_ptr<Core> core, std::uint64_t id) : core(std::move(core)), id(id) {}
  // A copied State would end the work when the first of the two died.
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { core->End(id); }
  std::shared_ptr<Core> core;
  std::uint64_t id;
};

void AwaitedWork::Ticket::End() {
  if (_state) _state->core->End(_state->id);
}

bool AwaitedWork::Ticket::InFlight() const {
  if (!_state) return false;
  std::lock_guard lock(_state->core->mutex);
  return _state->core->inFlight.count(_state->id) > 0;
}

AwaitedWork::AwaitedWork() : _core(std::make_shared<Core>()) {}

AwaitedWork::Ticket AwaitedWork::Begin(std::string what) {
  std::uint64_t id;
  {
    std::lock_guard lock(_core->mutex);
    id = _core->nextId++;
    _core->inFlight.emplace(id, std::move(what));
  }
  Ticket ticket;
  ticket._state = std::make_shared<Ticket::State>(_core, id);
  return ticket;
}

std::size_t AwaitedWork::InFlight() const {
  std::lock_guard lock(_core->mutex);
  return _core->inFlight.size();
}

std::vector<std::string> AwaitedWork::WaitIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(_core->mutex);
  if (_core->idle.wait_for(lock, limit, [this] { return _core->inFlight.empty(); })) return {};
  std::vector<std::string> late;
  late.reserve(_core->inFlight.size());
  // Ids only rise, so map order is oldest first.
  for (auto& [id, what] : _core->inFlight) late.push_back(std::move(what));
  _core->inFlight.clear();
  return late;
}

}  // namespace engine
