#pragma once
// A named single-thread task looper: one background thread, attached to the Java runtime, that
// runs parameterless tasks one after another in the order they were dispatched. The native call
// gate owns one and makes every call into its plug-in on it, so those calls never run on the main
// thread and never overlap. A task that throws is logged as a warning and the next one runs; a
// looper thread that ended is started again by the next `Dispatch`. Lines go to the platform
// kits' log without a tag, each beginning with the transport's name where it names it.
//
// Unlike a finalizer-only object, destroying a transport disposes it: its thread is stopped and
// joined, so no thread outlives the state it runs on.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/native/NativeLooper.h"

namespace mavo::varozu::platform::native {

class NativeTransport {
 public:
  using Task = std::function<void()>;

  // Starts the thread. When that fails, "Failed to initialize <name>: <message>" is logged and
  // the error is rethrown.
  NativeTransport(std::string name, int32_t pollTimeoutMs, int32_t defaultDispatchTimeoutMs);
  ~NativeTransport();
  NativeTransport(const NativeTransport&) = delete;
  NativeTransport& operator=(const NativeTransport&) = delete;

  // True when the task was queued; -1 takes the default queueing time-out. Never throws.
  bool Dispatch(Task task, int32_t timeoutMs = -1);
  // Starts (or restarts) the looper thread.
  void StartLooper();
  // Stops the looper thread, waiting up to 5 s for it to end.
  void StopInternal();
  // Final: later dispatches are refused and queued tasks are dropped.
  void Dispose();

  bool IsRunning() const { return _looper->IsRunning(); }
  int32_t PendingTaskCount() const { return _looper->PendingTaskCount(); }
  const std::string& TransportName() const { return _transportName; }
  int32_t PollTimeoutMs() const { return _pollTimeoutMs; }
  int32_t DefaultDispatchTimeoutMs() const { return _defaultDispatchTimeoutMs; }

 private:
  std::string _transportName;
  int32_t _pollTimeoutMs;
  int32_t _defaultDispatchTimeoutMs;
  std::unique_ptr<detail::NativeLooper> _looper;
};

}  // namespace mavo::varozu::platform::native
