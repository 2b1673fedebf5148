#pragma once
// A fixed pool of worker threads for file writes, decoding and transfers.
// Results go back to the main thread through the MainThreadQueue.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/AwaitedWork.h"
#include "engine/core/Cancellation.h"

namespace engine {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  explicit WorkerPool(int threadCount);
  ~WorkerPool();  // finishes queued jobs, then joins
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(Job job);
  // A job the game waits for: `ticket` ends once the job has run (its result posted), so a
  // lockstep frame loop holds the next frame until then.
  void Post(Job job, AwaitedWork::Ticket ticket);
  // A job that is pointless once `cancel` fires (a decode whose result nobody will see): if it
  // has not started by then it never runs, its captures go and its ticket ends, so a wait for
  // the pool does not wait for it.
  void Post(Job job, AwaitedWork::Ticket ticket, CancellationToken cancel);
  // Blocks until no job is queued or running (tests use it in place of sleeping).
  void WaitIdle();
  int ThreadCount() const { return static_cast<int>(_threads.size()); }
  static bool IsWorkerThread();

 private:
  void Run();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  struct Queued {
    Job job;
    AwaitedWork::Ticket ticket;
    CancellationToken cancel;
  };
  std::deque<Queued> _jobs;
  std::size_t _busy = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
