#pragma once
// The reactive operators' link to the live engine: the unscaled frame clock,
// the main thread and its queue. Kept out of the templates so that stream
// headers do not pull in the engine.
#include <functional>

#include "engine/reactive/Subscription.h"

namespace engine::detail {

class EngineLink {
 public:
  using Tick = std::function<void(double unscaledNow)>;

  // Calls `tick` in the Update phase of every frame of the live engine until the
  // handle is disposed. Any thread. Without a live engine the tick never runs.
  // A tick that throws is logged; the other ticks still run.
  static Subscription AddTick(Tick tick);
  // Unscaled seconds of the current frame; main thread only, 0 without an engine.
  static double UnscaledNow();
  // False without a live engine.
  static bool OnMainThread();
  // Queues `action` for the main thread's next queue phase. Without a live
  // engine the action is dropped with an error line and false is returned.
  static bool PostToMain(std::function<void()> action);
};

}  // namespace engine::detail
