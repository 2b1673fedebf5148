#pragma once
// The game's achievement increments. Until the game-services package exists each increment is
// logged and counted here, so callers and their tests see what would be sent.
#include <map>
#include <string>

namespace game {

class AchievementTool {
 public:
  static void IncObjectSeeker(int step);
  static void IncSearchMaster(int step);
  static void IncBoosterExpert(int step);
  static void IncTreasureHunter(int step);
  // The steps asked for so far by achievement family ("Object_Seeker", ...).
  static const std::map<std::string, int>& Increments();
  static void Reset();
};

}  // namespace game
