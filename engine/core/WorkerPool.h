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

namespace engine {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  explicit WorkerPool(int threadCount);
  ~WorkerPool();  // finishes queued jobs, then joins
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(Job job);
  // Blocks until no job is queued or running (tests use it in place of sleeping).
  void WaitIdle();
  int ThreadCount() const { return static_cast<int>(_threads.size()); }
  static bool IsWorkerThread();

 private:
  void Run();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<Job> _jobs;
  std::size_t _busy = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace engine
