/*
 * Runs posted jobs on a fixed set of threads that take them from one queue in posting order. One
 * mutex guards the queue, the busy count and the stop flag; jobs run outside it, so a job may post
 * more.
 */
#include "engine/core/WorkerPool.h"

#include <exception>
#include <string>

#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
thread_local bool tIsWorker = false;
}

WorkerPool::WorkerPool(int threadCount) {
  if (threadCount < 1) threadCount = 1;
  _threads.reserve(static_cast<std::size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i) {
    _threads.emplace_back([this, i] {
      CurrentThread::SetName("Worker-" + std::to_string(i + 1));
      Run();
    });
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(_mutex);
    // Set under the lock, so a worker about to sleep cannot miss the wake-up.
    _stopping = true;
  }
  _wake.notify_all();
  for (auto& thread : _threads) thread.join();
}

void WorkerPool::Post(Job job) { Post(std::move(job), {}); }

void WorkerPool::Post(Job job, AwaitedWork::Ticket ticket) { Post(std::move(job), std::move(ticket), {}); }

void WorkerPool::Post(Job job, AwaitedWork::Ticket ticket, CancellationToken cancel) {
  if (!job) return;
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back({std::move(job), std::move(ticket), std::move(cancel)});
  }
  _wake.notify_one();
}

void WorkerPool::WaitIdle() {
  std::unique_lock lock(_mutex);
  // A running job counts as busy, so a job that calls this waits for itself forever.
  _idle.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
}

bool WorkerPool::IsWorkerThread() { return tIsWorker; }

void WorkerPool::Run() {
  tIsWorker = true;
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_jobs.empty()) return;  // stopping and nothing left
      next = std::move(_jobs.front());
      _jobs.pop_front();
      // Counted under the same lock as the pop, or WaitIdle could see an empty queue just before
      // the job runs.
      ++_busy;
    }
    try {
      // An exception leaving the thread would end the process, so failures are logged and the
      // cleanup below still runs.
      if (!next.cancel.IsCancellationRequested()) next.job();
    } catch (const std::exception& e) {
      Log::Error(std::string("Worker job failed: ") + e.what());
    } catch (...) {
      Log::Error("Worker job failed with an unknown exception");
    }
    next.job = nullptr;  // its captures go now, not while a frame it held runs
    next.ticket.End();
    {
      std::lock_guard lock(_mutex);
      --_busy;
      if (_jobs.empty() && _busy == 0) _idle.notify_all();
    }
  }
}

}  // namespace engine
