/*
 * Keeps the callbacks of one cancellation in a state shared by the source, its tokens and, weakly,
 * the registrations. Cancel sets the flag and takes the list under the lock, then runs the
 * callbacks outside it; Register either joins that list or, once canceled, runs the callback
 * itself.
 */
#include "engine/core/Cancellation.h"

namespace engine {

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    // Without this the callback held so far would stay registered with nothing left to remove it.
    Dispose();
    _state = std::move(other._state);
    _id = other._id;
    other._id = 0;
  }
  return *this;
}

void CancellationRegistration::Dispose() {
  if (auto state = _state.lock()) {
    // Destroying the callback may run destructors of what it captured, and one that disposes
    // another registration of this state would deadlock under the lock.
    std::function<void()> dropped;  // destroyed outside the lock
    {
      std::lock_guard lock(state->mutex);
      for (auto it = state->callbacks.begin(); it != state->callbacks.end(); ++it) {
        if (it->first == _id) {
          dropped = std::move(it->second);
          state->callbacks.erase(it);
          break;
        }
      }
    }
  }
  _state.reset();
  _id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
  if (!_state) return false;
  std::lock_guard lock(_state->mutex);
  return _state->canceled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!_state || !callback) return {};
  {
    std::lock_guard lock(_state->mutex);
    if (!_state->canceled) {
      int id = _state->nextId++;
      _state->callbacks.emplace_back(id, std::move(callback));
      return CancellationRegistration(_state, id);
    }
  }
  // Reached only when already canceled, so the callback was not moved from above.
  callback();
  return {};
}

bool CancellationTokenSource::IsCancellationRequested() const {
  std::lock_guard lock(_state->mutex);
  return _state->canceled;
}

void CancellationTokenSource::Cancel() {
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  {
    std::lock_guard lock(_state->mutex);
    if (_state->canceled) return;
    _state->canceled = true;
    // Emptied in the same locked step that sets the flag, so no callback can be added unseen in
    // between.
    callbacks.swap(_state->callbacks);
  }
  for (auto& [id, callback] : callbacks) callback();
}

}  // namespace engine
