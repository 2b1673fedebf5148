#pragma once
// A first-in first-out queue of at most `capacity` items, for reports made before their sink is
// ready: pushing past the capacity drops the oldest and counts it. Not thread-safe.
#include <cstddef>
#include <deque>
#include <utility>

namespace engine {

template <class T>
class HeldQueue {
 public:
  explicit HeldQueue(std::size_t capacity) : _capacity(capacity) {}

  void Push(T item) {
    _items.push_back(std::move(item));
    while (_items.size() > _capacity) {
      _items.pop_front();
      ++_dropped;
    }
  }
  // The held items, oldest first; the queue is left empty and the dropped count stays.
  std::deque<T> TakeAll() { return std::exchange(_items, {}); }
  std::size_t Size() const { return _items.size(); }
  std::size_t Dropped() const { return _dropped; }
  std::size_t TakeDropped() { return std::exchange(_dropped, 0); }
  void Clear() {
    _items.clear();
    _dropped = 0;
  }

 private:
  std::size_t _capacity;
  std::deque<T> _items;
  std::size_t _dropped = 0;
};

}  // namespace engine
