#pragma once
// The engine instance: frame loop, time, the main-thread queue, the worker pool,
// the scene manager, routines, task waits and timers.
//
// One frame is Step(dt), in this fixed order:
//   1. time advances (frame count, scaled and unscaled time)
//   2. Input hooks            (input system, injected test input)
//   3. Start of new components, then Update of every active component
//   4. Update hooks           (per-frame services that are not components)
//   5. routines, task waits and timers whose wait has ended
//   6. Tween hooks
//   7. LateUpdate of every active component
//   8. the main-thread queue  (everything posted before this point)
//   9. end-of-frame destroys
//  10. Draw hooks             (renderer, screenshots)
// The app's real-time loop calls the same Step with the measured frame time. In lockstep (the
// app's headless runs, the game-run tests) Step first waits for the awaited work earlier frames
// started on other threads (AwaitedWork), so a frame sees the same results on any machine.
//
// The frame loop is the ground every engine module stands on, so it knows none of them: the
// engine's composition root (engine/runtime/EngineWiring.cpp, where the public constructor lives)
// wires the scene manager, the stores and the activity state in through EngineModules.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/AwaitedWork.h"
#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"

namespace engine {

class SceneManager;
class Scheduler;
class Timers;

struct FrameTime {
  double time = 0;               // scaled seconds since the engine started
  double unscaledTime = 0;       // unscaled seconds since the engine started
  float deltaTime = 0;           // scaled seconds of the current frame
  float unscaledDeltaTime = 0;   // unscaled seconds of the current frame
  float timeScale = 1;
  int64_t frameCount = 0;        // frames stepped so far, including the current one
  int targetFrameRate = -1;      // -1: as fast as the display allows
};

enum class FramePhase { Input, Update, Tweens, Draw };

// What a frame steps between its hooks (the scene's components) and what the application's events
// reach beyond the engine's own state; made by the composition root, one per engine.
class EngineModules {
 public:
  virtual ~EngineModules() = default;
  virtual void Update() = 0;      // phase 3: Start of new components, then Update
  virtual void LateUpdate() = 0;  // phase 7
  virtual void EndOfFrame() = 0;  // phase 9: the end-of-frame destroys
  // Before the engine flushes the services' writes (on pause and at quit).
  virtual void Paused(bool paused) = 0;
  virtual void Focused(bool focused) = 0;
  virtual void ActivityStarted(bool started) = 0;
  virtual void Quitting() = 0;
  // First of the teardown, once work in flight has finished: every service still exists.
  virtual void Shutdown() = 0;
};

struct EngineOptions {
  int workerThreads = 2;
};

class Engine {
 public:
  // Composed in engine/runtime/EngineWiring.cpp.
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine. Exactly one exists at a time (the app's, or a test fixture's).
  static Engine& Current();
  static Engine* TryCurrent();

  void Step(float dt);
  void RunFrames(int count, float dt);
  bool InFrame() const { return _inFrame; }

  // Lockstep: each Step first waits, up to `limit` of wall time, until no awaited work is in
  // flight; past the limit it logs what it waited for and steps without it.
  void SetLockstep(bool on, std::chrono::milliseconds limit = kLockstepLimit);
  bool IsLockstep() const { return _lockstep; }
  static constexpr std::chrono::milliseconds kLockstepLimit{30000};
  AwaitedWork& Awaited() { return _awaited; }

  // Test helpers: wait for the worker pool to go idle, run the main-thread queue
  // outside a frame, or both until nothing is left.
  void DrainWorkers();
  std::size_t FlushMainQueue();
  void Settle();

  const FrameTime& Time() const { return _time; }
  void SetTimeScale(float scale);
  void SetTargetFrameRate(int fps) { _time.targetFrameRate = fps; }
  bool RunInBackground() const { return _runInBackground; }
  void SetRunInBackground(bool value) { _runInBackground = value; }

  Clock& GetClock() { return _clock; }
  MainThreadQueue& MainQueue() { return _mainQueue; }
  void PostToMain(MainThreadQueue::Action action) { _mainQueue.Post(std::move(action)); }
  WorkerPool& Workers() { return *_workers; }
  // False once shutdown has stopped the workers (actions drained at shutdown may still run).
  bool HasWorkers() const { return _workers != nullptr; }
  // Cancelled as the engine starts to shut down: from then on no frame runs, so work whose only
  // use is a later frame (a decode, a bundle read) posts with it and is dropped rather than
  // waited for. Work that must finish (a save, a database answer) does not use it.
  CancellationToken TeardownToken() const { return _teardown.Token(); }
  SceneManager& Scenes() { return *_scenes; }
  Scheduler& GetScheduler() { return *_scheduler; }
  Timers& GetTimers() { return *_timers; }

  bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }

  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // Application events, sent to every component of every loaded scene.
  void SetApplicationPause(bool paused);
  void SetApplicationFocus(bool focused);
  // The window minimised (false) or restored: the app leaves the screen as a phone's does, losing
  // focus, pausing, then stopping its activity (engine::ActivityState); coming back runs the
  // reverse order.
  void SetApplicationVisible(bool visible);
  bool IsPaused() const { return _paused; }
  bool HasFocus() const { return _focused; }
  // Sends the quit hook once and marks the engine as quitting; the app loop then ends.
  void Quit();
  bool IsQuitting() const { return _quitting; }

 private:
  // The frame loop alone, which the public constructor completes with the modules.
  struct Ground {};
  Engine(EngineOptions options, Ground);
  void RunHooks(FramePhase phase);
  void AwaitStartedWork();

  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };

  std::thread::id _mainThread;
  FrameTime _time;
  Clock _clock;
  MainThreadQueue _mainQueue;
  AwaitedWork _awaited;
  std::unique_ptr<WorkerPool> _workers;
  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<Timers> _timers;
  std::unique_ptr<EngineModules> _modules;
  SceneManager* _scenes = nullptr;  // owned by the modules
  std::vector<Hook> _hooks;
  int _nextHookId = 1;
  bool _inFrame = false;
  bool _lockstep = false;
  std::chrono::milliseconds _lockstepLimit = kLockstepLimit;
  bool _runInBackground = false;
  bool _paused = false;
  bool _focused = true;
  bool _quitting = false;
  CancellationTokenSource _teardown;
};

// Shorthands for the live engine.
inline bool IsMainThread() { return Engine::Current().IsMainThread(); }
inline void PostToMain(MainThreadQueue::Action action) { Engine::Current().PostToMain(std::move(action)); }

}  // namespace engine
