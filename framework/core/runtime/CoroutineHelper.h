#pragma once
// The framework runtime's routine host: one scene object "CoroutineHelper", made on first use and
// kept across scene loads, on which delayed actions and frame-stepped routines run. It lives for
// the whole process, so its routines end only by running out or by Stop. Main thread only.
#include <functional>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace mavo::sdk::framework {

class CoroutineHelper : public engine::Behaviour<CoroutineHelper> {
 public:
  static CoroutineHelper* Instance();

  engine::RoutineHandle Begin(engine::Routine routine);
  void Stop(engine::RoutineHandle handle);

  // Yields the wait (one frame for a default one), then calls the callback when one is given.
  engine::RoutineHandle StartDelayed(engine::YieldInstruction wait, std::function<void()> callback);
  // The same after that many seconds of scaled game time.
  engine::RoutineHandle StartDelayed(float seconds, std::function<void()> callback);

 private:
  inline static engine::Ref<CoroutineHelper> _instance;
};

}  // namespace mavo::sdk::framework
