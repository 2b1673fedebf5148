/*
 * Subscriptions gather under the mutex but are disposed after it is released, so their undo code
 * can call back into the set.
 */
#include "engine/reactive/CompositeDisposable.h"

namespace engine {

void CompositeDisposable::Add(Subscription subscription) {
  {
    std::lock_guard lock(_mutex);
    if (!_disposed) {
      _items.push_back(std::move(subscription));
      return;
    }
  }
  subscription.Dispose();
}

void CompositeDisposable::Clear() {
  std::vector<Subscription> items;
  {
    std::lock_guard lock(_mutex);
    items.swap(_items);
  }
  // Outside the lock: an item's undo may add to or clear this set.
  for (auto& item : items) item.Dispose();
}

void CompositeDisposable::Dispose() {
  {
    std::lock_guard lock(_mutex);
    if (_disposed) return;
    // Set before Clear: a racing Add has either stored its item already, for Clear to take, or
    // sees the flag and disposes it itself.
    _disposed = true;
  }
  Clear();
}

bool CompositeDisposable::IsDisposed() const {
  std::lock_guard lock(_mutex);
  return _disposed;
}

std::size_t CompositeDisposable::Count() const {
  std::lock_guard lock(_mutex);
  return _items.size();
}

}  // namespace engine
