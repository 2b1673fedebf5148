#pragma once
// The handle of one subscription (or of anything else that must be undone once).
// Move-only; disposing runs the undo action once, and destruction disposes.
#include <functional>

namespace engine {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
  Subscription(Subscription&& other) noexcept : _dispose(std::move(other._dispose)) { other._dispose = nullptr; }
  // Disposes what this handle held before taking over the other one.
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  // Later calls do nothing.
  void Dispose();
  bool IsDisposed() const { return !_dispose; }

 private:
  std::function<void()> _dispose;
};

}  // namespace engine
