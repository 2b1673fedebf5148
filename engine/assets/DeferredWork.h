#pragma once
// The timing shared by every asynchronous asset operation: the work runs on a worker
// (or on the main thread, for work that builds scene objects), and the finishing step
// runs on the main thread on a frame after the one that started it, never inside the
// starting call. RunNow() finishes it at once instead (a blocking wait for completion).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class DeferredWork : public std::enable_shared_from_this<DeferredWork> {
 public:
  enum class Where { Worker, MainThread };

  // Without a live engine there are no frames: the work and the finishing step run at once.
  // `readyWhen`, when given, must also hold before the finishing step (checked once per frame).
  // Work on a worker is awaited work named `what`: a lockstep frame waits for it.
  static std::shared_ptr<DeferredWork> Start(std::string what, std::function<void()> work, Where where,
                                             std::function<void()> finish, std::function<bool()> readyWhen = {});

  // Main thread. Runs the work here unless a worker already has it (then waits for it), then finishes.
  void RunNow();
  bool IsFinished() const { return _finished; }

  DeferredWork(std::function<void()> work, std::function<void()> finish)
      : _work(std::move(work)), _finish(std::move(finish)) {}

 private:
  enum class Stage { Pending, Running, Done };
  void TryRun();
  bool WorkDone() const;
  void Finish();

  mutable std::mutex _mutex;
  std::condition_variable _doneSignal;
  Stage _stage = Stage::Pending;
  std::function<void()> _work;
  std::function<void()> _finish;
  bool _finished = false;  // main thread only
};

}  // namespace engine
