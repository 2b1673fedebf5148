/*
 * Steps an engine by hand and checks what a frame does: how time advances, in which order the
 * phases run, when lockstep makes a frame wait for other threads, and what still runs while the
 * engine is destroyed. Each test makes its own engine as a local, because a second one alive at
 * the same time is refused. Shutdown is tested by ending an inner scope, so whatever the engine's
 * last actions touch is declared outside that scope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/DeferredWork.h"
#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Points at a vector local to the running test. It must be set before a frame updates a Tracer and
// cleared before the vector dies.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Behaviour<Tracer> {
 public:
  void Update() override { gTrace->push_back("update"); }
  void LateUpdate() override { gTrace->push_back("late"); }
};

}  // namespace

TEST(FrameLoop, ThreeHalfSecondFramesAdvanceGameTimeByOneAndAHalf) {
  Engine engine;
  engine.RunFrames(3, 0.5f);
  EXPECT_DOUBLE_EQ(engine.Time().time, 1.5);
  EXPECT_EQ(engine.Time().frameCount, 3);
  EXPECT_FLOAT_EQ(engine.Time().deltaTime, 0.5f);
}

// Four frames of 0.25 s make 1.0 s unscaled and, at scale 0.5, 0.5 s of game time. At scale 0 a
// further step of 1 s adds nothing to game time.
TEST(FrameLoop, TimeScaleScalesGameTimeButNotUnscaledTime) {
  Engine engine;
  engine.SetTimeScale(0.5f);
  engine.RunFrames(4, 0.25f);
  EXPECT_DOUBLE_EQ(engine.Time().time, 0.5);
  EXPECT_DOUBLE_EQ(engine.Time().unscaledTime, 1.0);
  EXPECT_FLOAT_EQ(engine.Time().unscaledDeltaTime, 0.25f);
  engine.SetTimeScale(0);
  engine.Step(1);
  EXPECT_DOUBLE_EQ(engine.Time().time, 0.5);
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
  Engine engine;
  std::vector<std::string> trace;
  gTrace = &trace;
  GameObject::Create("tracer")->AddComponent<Tracer>();
  engine.AddFrameHook(FramePhase::Input, [&] { trace.push_back("input"); });
  engine.AddFrameHook(FramePhase::Update, [&] { trace.push_back("update-hook"); });
  engine.AddFrameHook(FramePhase::Tweens, [&] { trace.push_back("tweens"); });
  engine.AddFrameHook(FramePhase::Draw, [&] { trace.push_back("draw"); });
  // A delay of 0 still waits for the timers' turn in the frame, so it fires after the resumed
  // coroutine and before the tweens.
  engine.GetTimers().After(0, [&] { trace.push_back("timer"); });
  // The lambda is kept in a named variable because its coroutine uses the captures after it
  // resumes; they live in the lambda object, which must outlast the wait.
  auto waiterBody = [&]() -> Task<void> {
    co_await NextFrame();
    trace.push_back("wait");
  };
  auto waiter = waiterBody();
  engine.PostToMain([&] { trace.push_back("queue"); });
  engine.Step(0.1f);
  std::vector<std::string> expected{"input", "update", "update-hook", "wait",  "timer",
                                    "tweens", "late",  "queue",       "draw"};
  EXPECT_EQ(trace, expected);
  gTrace = nullptr;
}

TEST(FrameLoop, AnActionLeftForShutdownMayStillSetATimer) {
  bool ran = false;
  {
    // No frame is ever stepped, so the posted action is still queued when the scope ends and runs
    // from the engine's destructor. The timers must still exist at that point.
    Engine engine;
    // As a transfer's callback that lands while the engine goes.
    engine.PostToMain([&] {
      engine.GetTimers().After(1, [] {});
      ran = true;
    });
  }
  EXPECT_TRUE(ran);
}

TEST(FrameLoop, OnlyOneEngineAtATime) {
  Engine engine;
  EXPECT_THROW(Engine second, std::logic_error);
  // The failed construction must not have replaced or cleared the current engine.
  EXPECT_EQ(&Engine::Current(), &engine);
}

// Lockstep: a frame waits for the awaited work that earlier frames started on other threads.
TEST(Lockstep, AFrameSeesTheResultOfAwaitedWorkTheFrameBeforeStarted) {
  Engine engine;
  engine.SetLockstep(true);
  // Stays -1 if the coroutine never gets past its await, which no frame number can be confused
  // with.
  int64_t seenIn = -1;
  auto body = [&]() -> Task<void> {
    // As slow as a big decode; the frame after the start still sees it done.
    auto slow = [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return 7;
    };
    Task<int> decoding = RunOnWorker(slow, "slow decode");
    int value = co_await decoding;
    if (value == 7) seenIn = engine.Time().frameCount;
  };
  Task<void> waiting = body();
  // The work was started before this step, so frame 1 waits out its 30 ms and resumes the
  // coroutine; `seenIn` becomes 1.
  engine.Step(1.0f / 60);
  EXPECT_EQ(seenIn, 1);
  EXPECT_EQ(engine.Awaited().InFlight(), 0u);
}

TEST(Lockstep, WorkNobodyWaitsForHoldsNoFrame) {
  for (bool lockstep : {true, false}) {
    SCOPED_TRACE(lockstep);
    Engine engine;
    // The limit is far longer than the test should take: a frame that wrongly waited would stall
    // visibly and then log it.
    engine.SetLockstep(lockstep, std::chrono::seconds(30));
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    auto gate = [&] {
      std::unique_lock lock(mutex);
      opened.wait(lock, [&] { return open; });
    };
    engine.Workers().Post(gate);  // a prefetch: no ticket
    // Without lockstep even awaited work holds nothing.
    if (!lockstep) engine.Workers().Post(gate, engine.Awaited().Begin("awaited, but no lockstep"));
    LogCapture log;
    engine.RunFrames(3, 1.0f / 60);
    EXPECT_EQ(engine.Time().frameCount, 3);
    EXPECT_FALSE(log.Contains("waited"));
    {
      // The gate must open before the workers are drained, or the drain would wait for jobs that
      // cannot end.
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
    engine.DrainWorkers();
  }
}

TEST(Lockstep, PastTheLimitTheFrameGoesOnLogsWhatItWaitedForAndWaitsNoMore) {
  Engine engine;
  engine.SetLockstep(true, std::chrono::milliseconds(5));
  // Held until the test ends, so this work counts as in flight through all three frames.
  AwaitedWork::Ticket never = engine.Awaited().Begin("GET https://127.0.0.1:9/never");
  LogCapture log;
  engine.RunFrames(3, 1.0f / 60);
  EXPECT_EQ(engine.Time().frameCount, 3);
  // Only frame 1 waits its 5 ms and logs; frames 2 and 3 do not wait again for the same ticket, so
  // the count is 1 and not 3.
  EXPECT_EQ(log.Count("waited"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "frame 1 waited"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "going on without it: GET https://127.0.0.1:9/never"));
}

// A shutdown drops the queued work only a later frame would take (a decode) and still runs the
// rest (a save), without waiting out its bound for the dropped work's ticket.
TEST(Shutdown, DropsQueuedWorkOnlyAFrameWouldTakeAndRunsTheRest) {
  // The log, the gate and the flags are declared before the engine's scope, since its jobs and the
  // teardown callback still use them while it is being destroyed.
  LogCapture log;
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  bool decoded = false;
  bool saved = false;
  CancellationRegistration opener;
  {
    Engine engine(EngineOptions{1});
    // The one worker is busy until the shutdown starts, so both jobs below are still queued then.
    engine.Workers().Post([&] {
      std::unique_lock lock(mutex);
      opened.wait(lock, [&] { return open; });
    });
    DeferredWork::Start("decode", [&] { decoded = true; }, DeferredWork::Where::Worker, [] {});
    engine.Workers().Post([&] { saved = true; }, engine.Awaited().Begin("save"));
    // Opens the gate only when teardown begins. The worker is then free to take what shutdown left
    // in the queue.
    opener = engine.TeardownToken().Register([&] {
      std::lock_guard lock(mutex);
      open = true;
      opened.notify_all();
    });
  }
  EXPECT_FALSE(decoded);
  EXPECT_TRUE(saved);
  // The dropped decode must give its ticket back too; otherwise shutdown would wait for it up to
  // its bound and report it.
  EXPECT_FALSE(log.Contains("still in flight"));
}
