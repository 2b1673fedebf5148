#pragma once
// A stand-in SDK's own thread: runs what it is given one at a time, in order, started at the
// first job. Shared by the desktop's ad network and header bidder.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::adnetwork {

class CallbackThread {
 public:
  CallbackThread() = default;
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;
  ~CallbackThread() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
      _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
  }

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(_mutex);
      if (!_thread.joinable()) {
        _thread = std::thread([this] { Run(); });
        _id = _thread.get_id();
      }
      _queue.push_back(std::move(job));
    }
    _wake.notify_all();
  }
  // Until everything posted so far ran (at once on the thread itself).
  void Drain() {
    if (IsCurrent()) return;
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
  }
  // Drops what waits and lets the running job finish.
  void Clear() {
    std::unique_lock lock(_mutex);
    _queue.clear();
    if (IsCurrent()) return;
    _idle.wait(lock, [this] { return !_busy; });
  }
  bool IsCurrent() const { return std::this_thread::get_id() == _id.load(); }

 private:
  void Run() {
    std::unique_lock lock(_mutex);
    while (true) {
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      std::function<void()> job = std::move(_queue.front());
      _queue.pop_front();
      _busy = true;
      lock.unlock();
      job();
      job = nullptr;  // what it held goes before the thread reads as idle
      lock.lock();
      _busy = false;
      if (_queue.empty()) _idle.notify_all();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::deque<std::function<void()>> _queue;
  bool _busy = false;
  bool _stopping = false;
  std::atomic<std::thread::id> _id{};
  std::thread _thread;
};

}  // namespace platform::adnetwork
