#pragma once
// A value that many threads read and few replace (remote values read every frame, replaced on
// an activation). A read while the value stands takes no lock and no reference count: each
// thread keeps the last value it read with its stamp and checks the stamp against the cell's.
// Stamps come from one counter of the process, so a kept value is never taken for another
// cell's (nor for a later cell's at the same address).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace detail {
inline std::atomic<std::uint64_t> snapshotStamps{0};
}  // namespace detail

template <class T>
class SnapshotCell {
 public:
  using Pointer = std::shared_ptr<const T>;

  explicit SnapshotCell(Pointer initial = nullptr) : _value(std::move(initial)), _stamp(NextStamp()) {}
  SnapshotCell(const SnapshotCell&) = delete;
  SnapshotCell& operator=(const SnapshotCell&) = delete;

  // Readers see `value` from their next read on; the one it replaces is let go outside the lock.
  void Publish(Pointer value) {
    Pointer replaced;
    {
      std::lock_guard lock(_mutex);
      replaced = std::exchange(_value, std::move(value));
      _stamp.store(NextStamp(), std::memory_order_release);
    }
  }

  // A counted copy, for a caller that keeps the value.
  Pointer Load() const {
    std::lock_guard lock(_mutex);
    return _value;
  }

  // The current value (null when none) as this thread keeps it. It lives until this thread's
  // second read, after a replacement, of any cell of the same T: the value one read before is
  // kept too, so a read nested inside the use of another stays safe.
  const T* Read() const {
    Kept& kept = Slot();
    if (kept.stamp == _stamp.load(std::memory_order_acquire)) [[likely]]
      return kept.value.get();
    return Refresh(kept);
  }

 private:
  struct Kept {
    std::uint64_t stamp = 0;  // no cell has stamp 0
    Pointer value, previous;
  };
  static Kept& Slot() {
    thread_local Kept kept;
    return kept;
  }
  // Out of line: the read above stays small enough to inline.
  [[gnu::noinline]] const T* Refresh(Kept& kept) const {
    std::lock_guard lock(_mutex);
    kept.previous = std::exchange(kept.value, _value);
    kept.stamp = _stamp.load(std::memory_order_relaxed);
    return kept.value.get();
  }
  static std::uint64_t NextStamp() { return detail::snapshotStamps.fetch_add(1, std::memory_order_relaxed) + 1; }

  mutable std::mutex _mutex;
  Pointer _value;
  std::atomic<std::uint64_t> _stamp;
};

}  // namespace engine
