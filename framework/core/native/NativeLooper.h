#pragma once
// The mechanics both native transports share: one named background thread, attached to the Java
// runtime, that takes parameterless tasks from an unbounded blocking queue and runs them one
// after another in arrival order. A task that throws is logged and the next one runs; a looper
// that ended (stopped, cancelled, an escaped error) is started again by the next dispatch, and
// tasks still queued then run on the new thread. Disposal is final: queued tasks are dropped.
//
// What it logs at each point is the owner's wording (`LooperWording`): the gate's transport and
// the SQLite transport say the same things in their own words, levels and logs.
//
// Stopping never deadlocks with the thread's own end: the thread reports that it ended before it
// clears the running flag, and the flag is one atomic word with the thread's generation, so a
// stopping caller that holds the start lock is not waited on by the thread it waits for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mavo::varozu::platform::native::detail {

struct LooperLine {
  int32_t level = -1;  // the log level (1 Debug … 4 Error); -1 says nothing
  std::string text;
};

struct LooperWording {
  // Writes one line at a level.
  std::function<void(int32_t level, std::string_view text)> write;
  // Exceptions appended as "type: message" rather than the message alone.
  bool exceptionWithType = false;

  LooperLine disposed;                // Dispatch after Dispose
  LooperLine nullAction;              // Dispatch without a task
  LooperLine restarting;              // Dispatch found the looper not running
  LooperLine restartFailed;           // … and could not start it
  LooperLine dispatchQueueCompleted;  // the queue takes no more tasks
  LooperLine dispatchCancelled;
  LooperLine dispatchException;       // + the exception
  LooperLine startRefused;            // StartLooper after Dispose
  LooperLine alreadyRunning;
  LooperLine threadStarted;
  LooperLine looperStarted;           // + "[id] name" of the new thread
  LooperLine taskReceived;
  LooperLine taskFailed;              // + the exception
  LooperLine cancelled;
  LooperLine queueCompleted;
  LooperLine looperException;         // + the exception
  LooperLine ending;
  LooperLine stopping;
  LooperLine notStopped;              // the thread did not end within 5 s
  LooperLine stopFailed;              // + the exception
  LooperLine disposedDone;
};

class NativeLooper {
 public:
  // Starts the thread at once.
  NativeLooper(std::string threadName, int32_t pollTimeoutMs, std::shared_ptr<const LooperWording> wording);
  // Disposes (stops and joins the thread).
  ~NativeLooper();
  NativeLooper(const NativeLooper&) = delete;
  NativeLooper& operator=(const NativeLooper&) = delete;

  // Queues the task, starting the looper first when it is not running; false (with the wording's
  // line) when it was refused. The queue is unbounded, so adding never waits for room.
  bool Dispatch(std::function<void()> task);
  void StartLooper();
  // Cancels the looper and waits up to 5 s for its thread to end.
  void StopInternal();
  void Dispose();

  bool IsDisposed() const;
  // The running flag is set and the thread has not ended.
  bool IsRunning() const;
  int32_t PendingTaskCount() const;
  const std::string& Name() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace mavo::varozu::platform::native::detail
