#include "game/progression/RankManager.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
}

void RankManager::InitRankData() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("RankManager", "leaderboards loaded");
}

bool RankManager::IsInitialized() { return gInitialized; }

void RankManager::Reset() { gInitialized = false; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RankManager::Reset(); });
}  // namespace

}  // namespace game
