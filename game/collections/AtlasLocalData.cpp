#include "game/collections/AtlasLocalData.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
}

void AtlasLocalData::Init() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("AtlasLocalData", "collection progress read");
}

bool AtlasLocalData::IsInitialized() { return gInitialized; }

void AtlasLocalData::Reset() { gInitialized = false; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AtlasLocalData::Reset(); });
}  // namespace

}  // namespace game
