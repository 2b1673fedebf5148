#pragma once
// The glory badge of a level: its grade number. The grade-up animation and the badge
// pictures come with the glory screen's own work.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentSchema;
}

namespace game {

class GloryLabel : public engine::Behaviour<GloryLabel> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> _txtGloryLevel;

  // The grade covering `level`, capped at the highest grade.
  void InitGloryShow(int level, bool enableAspect);
  int ShownGrade() const { return _grade; }
  // The grade of a level in the built-in grade table, capped at its highest grade.
  static int GradeOfLevel(int level);

 private:
  int _grade = 0;
};

}  // namespace game
