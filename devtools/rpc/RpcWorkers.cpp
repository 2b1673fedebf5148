#include "devtools/rpc/RpcWorkers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CurrentThread.h"
#include "framework/core/log/Log.h"

namespace devtools {
namespace {

// Enough for the tool's few overlapping calls while some wait for the main thread.
constexpr int kThreads = 4;
// A worker that ran out of jobs looks again this many times before it sleeps: a stream of
// messages (a tool's answers, event lines) then goes from job to job without waking a thread
// for each.
constexpr int kLooksBeforeSleep = 200;

class Pool {
 public:
  Pool() {
    for (int i = 0; i < kThreads; ++i) _threads.emplace_back([this, i] { Run(i); });
  }
  // Runs what is queued, then joins.
  ~Pool() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
  }

  void Post(std::function<void()> job) {
    bool sleeper = false;
    {
      std::lock_guard lock(_mutex);
      _jobs.push_back(std::move(job));
      _queued.store(_jobs.size());
      sleeper = _sleeping > 0;
    }
    if (sleeper) _wake.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
  }

 private:
  void Run(int index) {
    engine::CurrentThread::SetName("RpcWorker-" + std::to_string(index + 1));
    for (;;) {
      for (int look = 0; look < kLooksBeforeSleep && _queued.load() == 0 && !_stopping; ++look)
        std::this_thread::yield();
      std::function<void()> job;
      {
        std::unique_lock lock(_mutex);
        ++_sleeping;
        _wake.wait(lock, [this] { return !_jobs.empty() || _stopping; });
        --_sleeping;
        if (_jobs.empty()) return;  // stopping, nothing left
        job = std::move(_jobs.front());
        _jobs.pop_front();
        _queued.store(_jobs.size());
        ++_busy;
      }
      try {
        job();
      } catch (const std::exception& e) {
        mavo::sdk::framework::Log::E(std::string("RPC worker job failed: ") + e.what(), "RpcWorkers");
      } catch (...) {
        mavo::sdk::framework::Log::E("RPC worker job failed", "RpcWorkers");
      }
      std::lock_guard lock(_mutex);
      if (--_busy == 0 && _jobs.empty()) _idle.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _jobs;
  std::atomic<std::size_t> _queued{0};
  int _sleeping = 0;
  int _busy = 0;
  std::atomic<bool> _stopping{false};
  std::vector<std::thread> _threads;
};

Pool& Workers() {
  static Pool pool;
  return pool;
}

}  // namespace

void RpcWorkers::Post(std::function<void()> job) {
  if (job) Workers().Post(std::move(job));
}

RpcWorkers::Executor RpcWorkers::Default() {
  return [](std::function<void()> job) { Post(std::move(job)); };
}

void RpcWorkers::WaitIdle() { Workers().WaitIdle(); }

void RpcWorkers::Start() { (void)Workers(); }

}  // namespace devtools
