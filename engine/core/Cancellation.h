#pragma once
// Cancellation sources and tokens. Callbacks registered on a token run once,
// on the thread that cancels (or at once, when registered after cancellation).
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class OperationCanceledException : public std::exception {
 public:
  const char* what() const noexcept override { return "The operation was canceled."; }
};

namespace detail {
struct CancelState {
  std::mutex mutex;
  bool canceled = false;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
};
}  // namespace detail

class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<detail::CancelState> state, int id) : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration() { Dispose(); }
  // Removes the callback if it has not run yet.
  void Dispose();

 private:
  std::weak_ptr<detail::CancelState> _state;
  int _id = 0;
};

class CancellationToken {
 public:
  CancellationToken() = default;  // never canceled
  static CancellationToken None() { return {}; }

  bool CanBeCanceled() const { return _state != nullptr; }
  bool IsCancellationRequested() const;
  void ThrowIfCancellationRequested() const;
  // Runs `callback` at cancellation (immediately if already canceled).
  CancellationRegistration Register(std::function<void()> callback) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : _state(std::move(state)) {}
  std::shared_ptr<detail::CancelState> _state;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : _state(std::make_shared<detail::CancelState>()) {}
  CancellationToken Token() const { return CancellationToken(_state); }
  bool IsCancellationRequested() const;
  // Runs every registered callback once, in registration order. Later calls do nothing.
  void Cancel();

 private:
  std::shared_ptr<detail::CancelState> _state;
};

}  // namespace engine
