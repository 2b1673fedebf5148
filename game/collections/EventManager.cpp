#include "game/collections/EventManager.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
}

void EventManager::Init() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("EventManager", "postcard events set up");
}

bool EventManager::IsInitialized() { return gInitialized; }

void EventManager::Reset() { gInitialized = false; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { EventManager::Reset(); });
}  // namespace

}  // namespace game
