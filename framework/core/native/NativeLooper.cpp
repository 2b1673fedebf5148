/*
 * Runs queued tasks one at a time on a thread that can be stopped, restarted and finally disposed.
 * The state sits in a `Core` shared by the looper and its thread, so a thread left behind in a
 * long task still has valid state once the looper is gone. Each start makes a new generation with
 * its own cancel flag and end signal, while the queue stays with the core: tasks left by a stopped
 * thread run on the next one. Where both locks are needed, `startLock` is taken before
 * `queueMutex`.
 */
#include "framework/core/native/NativeLooper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/CurrentThread.h"
#include "engine/core/ExceptionInfo.h"
#include "platform/native/JavaVm.h"

namespace mavo::varozu::platform::native::detail {
namespace {

constexpr auto kStopWait = std::chrono::seconds(5);

// One started thread: its cancellation, and whether it has ended.
struct Generation {
  explicit Generation(uint64_t number) : id(number) {}
  const uint64_t id;
  std::atomic<bool> cancelled{false};
  std::mutex endMutex;
  std::condition_variable endSignal;
  // Under `endMutex`; set once, by the thread itself, after its loop is over.
  bool ended = false;
  std::thread thread;
  // Kept separately because a std::thread no longer reports its id once it is detached or joined.
  std::thread::id threadId;

  bool HasEnded() {
    std::lock_guard lock(endMutex);
    return ended;
  }
};

}  // namespace

struct NativeLooper::Core {
  Core(std::string threadName, int32_t poll, std::shared_ptr<const LooperWording> words)
      : name(std::move(threadName)), pollTimeoutMs(poll), wording(std::move(words)) {}

  const std::string name;
  const int32_t pollTimeoutMs;
  const std::shared_ptr<const LooperWording> wording;

  mutable std::mutex queueMutex;
  std::condition_variable queueSignal;
  std::deque<std::function<void()>> tasks;
  // Under `queueMutex`; set by `Dispose` and not cleared again.
  bool addingCompleted = false;

  // Recursive because `Dispatch` and `Dispose` hold it while they call `StartLooper` and
  // `StopInternal`, which lock it again.
  std::recursive_mutex startLock;
  // The current generation's number shifted left by one, with the running flag in the low bit:
  // an ending thread clears the flag only while its own generation is still the current one.
  std::atomic<uint64_t> runState{0};
  std::shared_ptr<Generation> current;  // under startLock
  uint64_t nextGeneration = 1;
  std::atomic<bool> disposed{false};

  bool Running() const { return (runState.load(std::memory_order_acquire) & 1u) != 0; }

  void Say(const LooperLine& line, std::string_view detail = {}) const {
    // A negative level mutes a line, and a table without `write` mutes them all. The table itself
    // must not be null.
    if (line.level < 0 || !wording->write) return;
    if (detail.empty()) {
      wording->write(line.level, line.text);
    } else {
      std::string text = line.text;
      text += detail;
      wording->write(line.level, text);
    }
  }
  std::string Describe(const std::exception_ptr& error) const {
    const engine::ExceptionInfo info = engine::ExceptionInfo::From(error);
    return wording->exceptionWithType ? info.FullText() : info.message;
  }

  enum class Take { Task, TimedOut, Cancelled, Completed };
  // Waits at most one poll interval. Cancellation is looked at before the queue, so a stopped
  // thread leaves the remaining tasks in place for its successor; completion is looked at after
  // it.
  Take TakeTask(Generation& generation, std::function<void()>& task) {
    std::unique_lock lock(queueMutex);
    queueSignal.wait_for(lock, std::chrono::milliseconds(pollTimeoutMs), [&] {
      return !tasks.empty() || addingCompleted || generation.cancelled.load(std::memory_order_acquire);
    });
    if (generation.cancelled.load(std::memory_order_acquire)) return Take::Cancelled;
    if (!tasks.empty()) {
      task = std::move(tasks.front());
      tasks.pop_front();
      return Take::Task;
    }
    return addingCompleted ? Take::Completed : Take::TimedOut;
  }

  void Cancel(Generation& generation) {
    {
      // The flag is atomic but still set under the queue lock. Otherwise the thread could test its
      // wait condition, miss the flag and the signal, and sleep for the whole poll timeout.
      std::lock_guard lock(queueMutex);
      generation.cancelled.store(true, std::memory_order_release);
    }
    // Wakes all waiters, since threads of two generations can wait on this signal and only the
    // cancelled one must see it.
    queueSignal.notify_all();
  }

  // Takes both pointers by value, so the thread keeps its core and generation alive even after it
  // was detached.
  static void Run(std::shared_ptr<Core> core, std::shared_ptr<Generation> generation) {
    engine::CurrentThread::SetName(core->name);
    ::platform::native::JavaVm::AttachCurrentThread();
    core->Say(core->wording->looperStarted,
              "[" + std::to_string(engine::CurrentThread::Id()) + "] " + engine::CurrentThread::Name());
    bool cancelled = false;
    try {
      while (!generation->cancelled.load(std::memory_order_acquire) && !core->disposed.load()) {
        std::function<void()> task;
        const Take taken = core->TakeTask(*generation, task);
        if (taken == Take::Cancelled) {
          core->Say(core->wording->cancelled);
          cancelled = true;
          break;
        }
        if (taken == Take::Completed) {
          core->Say(core->wording->queueCompleted);
          break;
        }
        // After a timeout the loop goes round to test the cancel and disposed flags again.
        if (taken == Take::TimedOut || !task) continue;
        core->Say(core->wording->taskReceived);
        // The inner try confines a throwing task to itself; an exception that reaches the outer
        // one ends the loop.
        try {
          task();
        } catch (...) {
          core->Say(core->wording->taskFailed, core->Describe(std::current_exception()));
        }
      }
    } catch (...) {
      core->Say(core->wording->looperException, core->Describe(std::current_exception()));
    }
    // A cancellation between two tasks ends the loop as well; it is said the same way.
    if (!cancelled && generation->cancelled.load(std::memory_order_acquire)) core->Say(core->wording->cancelled);
    core->Say(core->wording->ending);
    ::platform::native::JavaVm::DetachCurrentThread();
    {
      std::lock_guard lock(generation->endMutex);
      generation->ended = true;
    }
    generation->endSignal.notify_all();
    // Generation 3 expects 7 here and stores 6. If generation 4 has started meanwhile, the state
    // is 9, the exchange fails and the new thread keeps its running flag. As `ended` is set before
    // this, callers test both `Running` and `HasEnded`.
    uint64_t mine = (generation->id << 1) | 1u;
    core->runState.compare_exchange_strong(mine, generation->id << 1, std::memory_order_acq_rel);
  }

  // Lets a finished thread go; one still running (stuck in a task) is left to end on its own.
  static void Release(Generation& generation) {
    // Destroying a joinable std::thread terminates the process, so each one must be joined or
    // detached. A second call ends here.
    if (!generation.thread.joinable()) return;
    // A thread cannot join itself, which would happen when a task stops or disposes its own
    // looper.
    if (generation.threadId == std::this_thread::get_id()) {
      generation.thread.detach();
    } else if (generation.HasEnded()) {
      generation.thread.join();
    } else {
      generation.thread.detach();
    }
  }

  void StartLooper(const std::shared_ptr<Core>& self) {
    std::lock_guard lock(startLock);
    if (disposed.load()) {
      Say(wording->startRefused);
      return;
    }
    // The flag alone is not enough: it can still be set for a moment after the thread has ended.
    if (Running() && current && !current->HasEnded()) {
      Say(wording->alreadyRunning);
      return;
    }
    if (current) {
      // An old thread still inside a task finishes that task and takes no other, because its own
      // cancel flag stays set.
      Cancel(*current);
      Release(*current);
    }
    auto generation = std::make_shared<Generation>(nextGeneration++);
    current = generation;
    // Stored before the thread exists; the other way round, a thread that ended at once would have
    // its cleared flag set again.
    runState.store((generation->id << 1) | 1u, std::memory_order_release);
    generation->thread = std::thread(&Core::Run, self, generation);
    // Read only under `startLock`, which is still held here, so a first task that stops the looper
    // waits until the id is there.
    generation->threadId = generation->thread.get_id();
    Say(wording->threadStarted);
  }

  void StopInternal() {
    std::lock_guard lock(startLock);
    if (!Running()) return;
    Say(wording->stopping);
    try {
      if (current) {
        Cancel(*current);
        // On the looper's own thread the wait could not succeed, as the thread ends only after the
        // calling task returns. Other callers wait with `startLock` held, so a concurrent
        // `Dispatch` blocks meanwhile.
        if (current->threadId != std::this_thread::get_id()) {
          std::unique_lock wait(current->endMutex);
          if (!current->endSignal.wait_for(wait, kStopWait, [&] { return current->ended; })) {
            Say(wording->notStopped);
          }
        }
        Release(*current);
      }
    } catch (...) {
      Say(wording->stopFailed, Describe(std::current_exception()));
    }
    // Clears the low bit only, 7 becoming 6. This happens even when the thread did not end in
    // time, so that the next `Dispatch` starts a new one.
    runState.store(runState.load() & ~uint64_t{1}, std::memory_order_release);
  }
};

NativeLooper::NativeLooper(std::string threadName, int32_t pollTimeoutMs, std::shared_ptr<const LooperWording> wording)
    : _core(std::make_shared<Core>(std::move(threadName), pollTimeoutMs, std::move(wording))) {
  _core->StartLooper(_core);
}

NativeLooper::~NativeLooper() { Dispose(); }

bool NativeLooper::Dispatch(std::function<void()> task) {
  Core& core = *_core;
  if (core.disposed.load()) {
    core.Say(core.wording->disposed);
    return false;
  }
  if (!task) {
    core.Say(core.wording->nullAction);
    return false;
  }
  std::shared_ptr<Generation> generation;
  {
    std::lock_guard lock(core.startLock);
    if (!(core.Running() && core.current && !core.current->HasEnded())) {
      core.Say(core.wording->restarting);
      core.StartLooper(_core);
      if (!core.Running()) {
        core.Say(core.wording->restartFailed);
        return false;
      }
    }
    // Remembered under `startLock` and checked again under `queueMutex`, so a stop that falls
    // between the two locks refuses the task.
    generation = core.current;
  }
  try {
    {
      std::lock_guard lock(core.queueMutex);
      if (core.addingCompleted) {
        core.Say(core.wording->dispatchQueueCompleted);
        return false;
      }
      if (generation->cancelled.load(std::memory_order_acquire)) {
        core.Say(core.wording->dispatchCancelled);
        return false;
      }
      core.tasks.push_back(std::move(task));
    }
    core.queueSignal.notify_one();
    return true;
  } catch (...) {
    core.Say(core.wording->dispatchException, core.Describe(std::current_exception()));
    return false;
  }
}

void NativeLooper::StartLooper() { _core->StartLooper(_core); }

void NativeLooper::StopInternal() { _core->StopInternal(); }

void NativeLooper::Dispose() {
  Core& core = *_core;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(core.startLock);
    // Set before stopping, so that `StartLooper` refuses any restart from now on; a second call
    // returns here.
    if (core.disposed.exchange(true)) return;
    core.StopInternal();
    // A looper that had ended on its own still has a thread to let go.
    if (core.current) {
      core.Cancel(*core.current);
      Core::Release(*core.current);
    }
    {
      std::lock_guard queue(core.queueMutex);
      core.addingCompleted = true;
      // Swapping only moves the tasks out, so none of them is destroyed while a lock is held.
      dropped.swap(core.tasks);
    }
    core.queueSignal.notify_all();
    core.Say(core.wording->disposedDone);
  }
  // Dropped outside the locks: a task's captures may complete waiting callers.
  dropped.clear();
}

bool NativeLooper::IsDisposed() const { return _core->disposed.load(); }

bool NativeLooper::IsRunning() const {
  std::lock_guard lock(_core->startLock);
  return _core->Running() && _core->current && !_core->current->HasEnded();
}

// Counts waiting tasks only; the one being run has already left the queue.
int32_t NativeLooper::PendingTaskCount() const {
  std::lock_guard lock(_core->queueMutex);
  return static_cast<int32_t>(_core->tasks.size());
}

const std::string& NativeLooper::Name() const { return _core->name; }

}  // namespace mavo::varozu::platform::native::detail
