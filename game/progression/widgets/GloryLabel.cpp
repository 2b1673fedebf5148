#include "game/progression/widgets/GloryLabel.h"

#include <string>

#include "engine/ui/layout/LayoutRegistry.h"
#include "game/progression/GloryConfig.h"

namespace game {

void GloryLabel::Describe(engine::ComponentSchema& schema) {
  schema.Field("_txtGloryLevel", &GloryLabel::_txtGloryLevel);
}
SPOTDIFF_COMPONENT(GloryLabel, "GloryLabel");

int GloryLabel::GradeOfLevel(int level) {
  static const std::vector<GloryGradeConfig> grades = GloryConfig::DefaultGrades();
  if (grades.empty()) return 0;
  for (const GloryGradeConfig& grade : grades) {
    if (level > grade.start_level && level <= grade.end_level) return grade.grade;
  }
  return level <= grades.front().start_level ? grades.front().grade : grades.back().grade;
}

void GloryLabel::InitGloryShow(int level, bool /*enableAspect*/) {
  _grade = GradeOfLevel(level);
  if (_txtGloryLevel) _txtGloryLevel->text = std::to_string(_grade);
}

}  // namespace game
