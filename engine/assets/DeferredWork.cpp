#include "engine/assets/DeferredWork.h"

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace engine {

std::shared_ptr<DeferredWork> DeferredWork::Start(std::string what, std::function<void()> work, Where where,
                                                  std::function<void()> finish, std::function<bool()> readyWhen) {
  auto job = std::make_shared<DeferredWork>(std::move(work), std::move(finish));
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    job->RunNow();
    return job;
  }
  if (where == Where::Worker) {
    // Only a frame takes the result, so a shutdown drops the work if it has not started; the
    // finishing step, asked for after all, runs it here instead (RunNow).
    engine->Workers().Post([job] { job->TryRun(); }, engine->Awaited().Begin(std::move(what)),
                           engine->TeardownToken());
  }
  // A wait added now is first checked on the next frame, which gives the "later frame" rule.
  Scheduler::WaitSpec wait;
  wait.kind = Scheduler::WaitSpec::Kind::Until;
  const bool onWorker = where == Where::Worker;
  wait.condition = [job, onWorker, readyWhen = std::move(readyWhen)] {
    return (!onWorker || job->WorkDone()) && (!readyWhen || readyWhen());
  };
  std::function<void()> resume = [job] { job->RunNow(); };
  engine->GetScheduler().AddWait(std::move(wait), detail::Continuation(std::move(resume), true), {}, nullptr);
  return job;
}

void DeferredWork::TryRun() {
  std::function<void()> work;
  {
    std::lock_guard lock(_mutex);
    if (_stage != Stage::Pending) return;
    _stage = Stage::Running;
    work = std::move(_work);
    _work = nullptr;
  }
  try {
    if (work) work();
  } catch (const std::exception& e) {
    Log::Error(std::string("Asset work failed: ") + e.what());
  } catch (...) {
    Log::Error("Asset work failed with an unknown exception");
  }
  {
    std::lock_guard lock(_mutex);
    // Reached after an exception too; otherwise a RunNow waiting on the signal would block for
    // good.
    _stage = Stage::Done;
  }
  _doneSignal.notify_all();
}

bool DeferredWork::WorkDone() const {
  std::lock_guard lock(_mutex);
  return _stage == Stage::Done;
}

void DeferredWork::RunNow() {
  if (_finished) return;
  TryRun();
  {
    std::unique_lock lock(_mutex);
    _doneSignal.wait(lock, [this] { return _stage == Stage::Done; });
  }
  Finish();
}

void DeferredWork::Finish() {
  if (_finished) return;
  // Set before the call, so a finishing step that calls RunNow again returns at once.
  _finished = true;
  auto finish = std::move(_finish);
  _finish = nullptr;
  try {
    if (finish) finish();
  } catch (const std::exception& e) {
    Log::Error(std::string("Asset completion failed: ") + e.what());
  } catch (...) {
    Log::Error("Asset completion failed with an unknown exception");
  }
}

}  // namespace engine
