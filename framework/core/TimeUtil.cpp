/*
 * Reads UTC milliseconds from the running engine's clock, or from its own static clock when no
 * engine runs.
 */
#include "framework/core/TimeUtil.h"

#include "engine/core/Engine.h"

namespace mavo::sdk::framework {

std::int64_t TimeUtil::GetCurrentTimeStamp() {
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock().UtcNowMs();
  static engine::Clock systemClock;
  return systemClock.UtcNowMs();
}

}  // namespace mavo::sdk::framework
