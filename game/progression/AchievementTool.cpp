#include "game/progression/AchievementTool.h"

#include "engine/core/ResetRegistry.h"
#include "game/foundation/GameLog.h"

namespace game {
namespace {

std::map<std::string, int>& Table() {
  static std::map<std::string, int> table;
  return table;
}

void Increment(const char* family, int step) {
  Table()[family] += step;
  SPOTDIFF_LOG("AchievementTool", std::string("increment ") + family + " by " + std::to_string(step));
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AchievementTool::Reset(); });

}  // namespace

void AchievementTool::IncObjectSeeker(int step) { Increment("Object_Seeker", step); }
void AchievementTool::IncSearchMaster(int step) { Increment("Search_Master", step); }
void AchievementTool::IncBoosterExpert(int step) { Increment("Booster_Expert", step); }
void AchievementTool::IncTreasureHunter(int step) { Increment("Treasure_Hunter", step); }
const std::map<std::string, int>& AchievementTool::Increments() { return Table(); }
void AchievementTool::Reset() { Table().clear(); }

}  // namespace game
