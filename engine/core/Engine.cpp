#include "engine/core/Engine.h"

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <thread>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/FlushRegistry.h"
#include "engine/core/LastMainThread.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Timers.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;
std::atomic<std::thread::id> gLastMainThread{};

// Work still in flight (a database answer, a save) resumes main-thread code when it ends: it
// finishes here, on the main thread, while every service it uses still exists, so a quit in the
// middle of a save chain loses nothing and nothing resumes on another thread once the engine is
// gone. Work that never ends (a plug-in that keeps a call) is left behind after a bound.
bool FinishInFlightWork(Engine& engine) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (true) {
    engine.DrainWorkers();
    const bool idle = engine.Awaited().InFlight() == 0;
    const std::size_t ran = engine.FlushMainQueue();
    if (idle && ran == 0) return true;
    if (Clock::now() >= deadline) return false;
    if (ran == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}

Engine::Engine(EngineOptions options, Ground) : _mainThread(std::this_thread::get_id()) {
  if (gCurrent) throw std::logic_error("Only one engine may exist at a time");
  gCurrent = this;
  gLastMainThread.store(_mainThread);
  // A write past the process's file-size limit must fail (EFBIG) like a full disk, where every
  // save keeps the previous file, rather than end the game on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
  // One allocator arena for every thread: pictures are decoded on the workers, and an arena of
  // their own keeps the freed buffers of each decode where no other thread reuses them (about
  // 10 MiB of a windowed play screen's peak). Set before the workers first allocate.
  mallopt(M_ARENA_MAX, 1);
#endif
  _workers = std::make_unique<WorkerPool>(options.workerThreads);
  _scheduler = std::make_unique<Scheduler>(*this);
  _timers = std::make_unique<Timers>(*this);
}

Engine::~Engine() {
  _teardown.Cancel();  // no frame runs from here on: queued decodes nobody will see are dropped
  if (!FinishInFlightWork(*this)) {
    Log::Warning(fmt::format("the engine stops with {} pieces of work still in flight", _awaited.InFlight()));
  }
  // Scene objects first (their destroy hooks may still use every service), then the
  // workers (they may still post), then whatever waits on the frame loop.
  if (_modules) _modules->Shutdown();
  _workers.reset();
  // Pending waits and timers are dropped; posted actions still run, so resources they carry are
  // released. Such an action (a transfer's callback) may still set a timer or a wait: dropped in turn.
  // The frame hooks go in the same loop, while every part of the engine still exists: what they hold
  // (the transfer thread) cancels its pending work, whose completions run here and may set timers too.
  do {
    _timers = std::make_unique<Timers>(*this);
    _scheduler->Shutdown();
    std::vector<Hook> hooks = std::exchange(_hooks, {});
    hooks.clear();
  } while (_mainQueue.Drain() > 0 || !_hooks.empty());
  _timers.reset();
  _scenes = nullptr;
  _modules.reset();
  _scheduler.reset();
  FlushRegistry::FlushAll();  // what the teardown logged too
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) throw std::logic_error("No engine is running");
  return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

namespace detail {
bool OnLastMainThread() { return gLastMainThread.load() == std::this_thread::get_id(); }
}  // namespace detail

void Engine::SetTimeScale(float scale) { _time.timeScale = std::max(0.0f, scale); }

void Engine::SetLockstep(bool on, std::chrono::milliseconds limit) {
  _lockstep = on;
  _lockstepLimit = limit;
}

void Engine::AwaitStartedWork() {
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> late = _awaited.WaitIdle(_lockstepLimit);
  if (late.empty()) return;
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string names;
  for (const auto& what : late) names += (names.empty() ? "" : ", ") + what;
  // An error, so a release run's log keeps it too: from here on the run depends on the machine's speed.
  Log::Error(fmt::format("frame {} waited {:.1f} s for work still in flight, going on without it: {}",
                           _time.frameCount + 1, waited, names));
}

void Engine::Step(float dt) {
  if (_lockstep) AwaitStartedWork();
  if (dt < 0) dt = 0;
  _inFrame = true;
  _time.frameCount += 1;
  _time.unscaledDeltaTime = dt;
  _time.deltaTime = dt * _time.timeScale;
  _time.unscaledTime += dt;
  _time.time += static_cast<double>(_time.deltaTime);

  RunHooks(FramePhase::Input);
  _modules->Update();
  RunHooks(FramePhase::Update);
  _scheduler->Tick();
  _timers->Tick();
  RunHooks(FramePhase::Tweens);
  _modules->LateUpdate();
  _mainQueue.Drain();
  _modules->EndOfFrame();
  _inFrame = false;
  RunHooks(FramePhase::Draw);
}

void Engine::RunFrames(int count, float dt) {
  for (int i = 0; i < count; ++i) Step(dt);
}

void Engine::DrainWorkers() { _workers->WaitIdle(); }

std::size_t Engine::FlushMainQueue() { return _mainQueue.Drain(); }

// Then what services write on threads of their own reaches the disk, for the test that reads it.
void Engine::Settle() {
  FinishInFlightWork(*this);
  FlushRegistry::FlushAll();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int id = _nextHookId++;
  _hooks.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  for (auto& hook : _hooks)
    if (hook.id == id) hook.fn = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
  std::size_t count = _hooks.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (_hooks[i].phase != phase || !_hooks[i].fn) continue;
    auto fn = _hooks[i].fn;  // the hook may add or remove hooks
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Frame hook failed: ") + e.what());
    }
  }
  std::erase_if(_hooks, [](const Hook& hook) { return !hook.fn; });
}

void Engine::SetApplicationPause(bool paused) {
  if (_paused == paused) return;
  _paused = paused;
  // The system may end a paused app without notice: every store's unsaved changes go out now,
  // together (the preferences, the records waiting for the worker, delayed saves of the game's).
  _modules->Paused(paused);
  if (paused) FlushRegistry::FlushAll();
}

void Engine::SetApplicationFocus(bool focused) {
  if (_focused == focused) return;
  _focused = focused;
  _modules->Focused(focused);
}

void Engine::SetApplicationVisible(bool visible) {
  if (!visible) {
    SetApplicationFocus(false);
    SetApplicationPause(true);
    _modules->ActivityStarted(false);
  } else {
    _modules->ActivityStarted(true);
    SetApplicationPause(false);
    SetApplicationFocus(true);
  }
}

void Engine::Quit() {
  if (_quitting) return;
  _quitting = true;
  _modules->Quitting();
  FlushRegistry::FlushAll();
}

}  // namespace engine
