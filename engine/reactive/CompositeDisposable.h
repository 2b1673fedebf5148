#pragma once
// A set of subscriptions released together, e.g. everything a service or a
// controller subscribed to during its life. Safe to use from any thread.
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace engine {

class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() { Dispose(); }

  // Once the set is disposed, an added subscription is disposed at once.
  void Add(Subscription subscription);
  // Disposes every held subscription in the order added; the set stays usable.
  void Clear();
  // Clear, and every later Add disposes at once. Later calls do nothing.
  void Dispose();
  bool IsDisposed() const;
  std::size_t Count() const;

 private:
  mutable std::mutex _mutex;
  std::vector<Subscription> _items;
  bool _disposed = false;
};

}  // namespace engine
