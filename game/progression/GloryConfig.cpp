#include "game/progression/GloryConfig.h"

#include "game/foundation/PackagedRecordJson.h"

namespace game {

SPOTDIFF_JSON_FIELDS(GloryGradeConfig, grade, start_level, end_level, reward_level_list)
SPOTDIFF_JSON_FIELDS(GloryConfig, chest_coin, chest_mul, end_chest_coin, end_chest_mul, icon_level_list, grade_list)

std::vector<int> GloryConfig::DefaultIconLevels() {
  return {0, 50, 150, 300, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 12000, INT_MAX};
}

std::vector<GloryGradeConfig> GloryConfig::DefaultGrades() {
  return {
      {1, 0, 10, {10}},
      {2, 10, 30, {16, 22, 30}},
      {3, 30, 50, {36, 42, 50}},
      {4, 50, 70, {56, 62, 70}},
      {5, 70, 100, {77, 84, 91, 100}},
      {6, 100, 150, {112, 124, 136, 150}},
      {7, 150, 200, {162, 174, 186, 200}},
      {8, 200, 300, {225, 250, 275, 300}},
  };
}

void GloryConfig::InitDefaultConfig() { *this = GloryConfig(); }

std::shared_ptr<GloryConfig> GloryConfig::FromAssetText(std::string_view text) {
  return DecodePackagedRecord<GloryConfig>(text);
}

}  // namespace game
