#pragma once
// The SQLite bridge's own looper: one background thread, named after the transport and attached
// to the Java VM, that hands the queued calls to the plug-in one at a time, in dispatch order. An
// action that throws is logged and the next one runs; a thread that ended is started again by
// the next `Dispatch`. Its lines carry the tag "MavoSqlite" and name it "AndroidSqliteTransport".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/native/NativeLooper.h"

namespace mavo::sdk::framework::storage {

class AndroidSqliteTransport {
 public:
  static constexpr int32_t PollTimeoutMs = 300000;

  // Starts the thread at once.
  explicit AndroidSqliteTransport(std::string name);
  ~AndroidSqliteTransport();  // disposes
  AndroidSqliteTransport(const AndroidSqliteTransport&) = delete;
  AndroidSqliteTransport& operator=(const AndroidSqliteTransport&) = delete;

  // True when queued. The queue is unbounded, so the time-out is never waited out.
  bool Dispatch(std::function<void()> action, int32_t timeoutMs);
  // Stops the thread (waiting up to 5 s); the next Dispatch starts a new one.
  void Stop();
  // Final: later dispatches are refused and queued actions are dropped.
  void Dispose();
  bool IsRunning() const { return _looper->IsRunning(); }
  int32_t PendingTaskCount() const { return _looper->PendingTaskCount(); }
  const std::string& Name() const { return _looper->Name(); }

 private:
  std::unique_ptr<mavo::varozu::platform::native::detail::NativeLooper> _looper;
};

}  // namespace mavo::sdk::framework::storage
