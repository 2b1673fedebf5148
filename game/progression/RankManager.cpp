#include "game/progression/RankManager.h"

#include "game/foundation/GameLog.h"

namespace game {
namespace {
bool gInitialized = false;
}

void RankManager::InitRankData() {
  if (gInitialized) return;
  gInitialized = true;
  GameLog::Log("RankManager", "leaderboards loaded");
}

bool RankManager::IsInitialized() { return gInitialized; }

void RankManager::Reset() { gInitialized = false; }

}  // namespace game
