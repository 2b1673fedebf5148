#include "game/progression/GlorySystem.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
}

void GlorySystem::Initialize() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("GlorySystem", "glory grades ready");
}

bool GlorySystem::IsInitialized() { return gInitialized; }

void GlorySystem::Reset() { gInitialized = false; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { GlorySystem::Reset(); });
}  // namespace

}  // namespace game
