#pragma once
// The player's glory grade, derived from the main level and never stored. Grades are capped at the
// grade of the highest playable level; the current grade moves only by IncreasePlayerGrade (the win
// screen) and CheatRefreshPlayerGrade, so a level restored by other means shows on the next grade-up.
#include <memory>
#include <optional>

#include "game/progression/GloryConfig.h"

namespace game {

class GlorySystem {
 public:
  // Once per process, after the framework is ready: the table, the "grade" property, the cap.
  static void Initialize();
  static bool IsInitialized();
  static void Reset();
  static void OnMainConfigHotUpdate();

  static std::shared_ptr<GloryConfig> GloryConfig();
  static const GloryGradeConfig& MaxGradeConfig();
  static const GloryGradeConfig& CurrentPlayerGradeConfig();

  // With limitMax, rows at or above the maximum grade give the maximum grade's row.
  static GloryGradeConfig GetGradeConfig(int level, bool limitMax);
  static GloryGradeConfig GetGradeConfigByGrade(int grade, bool limitMax);
  static std::shared_ptr<engine::Sprite> GetGradeIcon(int level);
  static std::shared_ptr<engine::Sprite> GetGradeIconByGrade(int grade);

  // The grade-up after a band's last level: false (nothing sent) at the maximum grade.
  static bool IncreasePlayerGrade();
  static void CheatRefreshPlayerGrade();
};

}  // namespace game
