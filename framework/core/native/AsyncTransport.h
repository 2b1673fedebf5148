#pragma once
// A named background queue thread for framework work that must leave the main thread and keep
// its order: tasks run one after another in the order they were dispatched. A task that throws is
// logged as a warning and the next one runs; a thread that ended is started again by the next
// `Dispatch`. Destroying the transport stops and joins its thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mavo::varozu::platform::native::detail {
class NativeLooper;
}

namespace mavo::sdk::framework {

class AsyncTransport {
 public:
  using Task = std::function<void()>;

  // Starts the thread; `pollTimeoutMs` is how long the idle thread waits for a task at a time.
  explicit AsyncTransport(std::string name, int32_t pollTimeoutMs = 300000);
  ~AsyncTransport();
  AsyncTransport(const AsyncTransport&) = delete;
  AsyncTransport& operator=(const AsyncTransport&) = delete;

  // True when the task was queued (false after `Dispose` or for an empty task). Never throws.
  bool Dispatch(Task task);
  // Stops the thread, waiting up to 5 s; a later `Dispatch` starts it again.
  void Stop();
  // Final: later dispatches are refused and queued tasks are dropped.
  void Dispose();

  bool IsRunning() const;
  int32_t PendingTaskCount() const;
  const std::string& Name() const { return _name; }

 private:
  std::string _name;
  std::unique_ptr<::mavo::varozu::platform::native::detail::NativeLooper> _looper;
};

}  // namespace mavo::sdk::framework
