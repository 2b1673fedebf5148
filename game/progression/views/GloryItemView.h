#pragma once
// One row of the glory list: a grade's badge (or its shadow while still ahead), name and first
// level, styled as the player's own grade, a passed one or a coming one.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progression/GloryConfig.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GloryView;

class GloryItemView : public engine::Behaviour<GloryItemView> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  enum Style { kOwn = 0, kPassed = 1, kAhead = 2 };

  engine::Ref<engine::Image> ImgBg;
  engine::Ref<engine::Text> TxtName;
  engine::Ref<engine::Image> ImgGloryShadow;
  engine::Ref<engine::Text> TxtLevel;
  engine::Ref<engine::Image> LevelBgImage;
  engine::Ref<engine::GameObject> gloryGO;
  engine::Ref<engine::Image> _imgGlory;
  engine::Ref<engine::Text> _txtGloryLevel;
  bool IsSelfItem = false;

  // `playerGrade` null: no player grade (every row styled as passed).
  void InitItemView(GloryView* parent, const GloryGradeConfig& itemGrade, const GloryGradeConfig* playerGrade);
  int Grade() const { return _grade; }
  int StyleIndex() const { return _style; }

 private:
  engine::Ref<GloryView> _parentView;
  int _grade = 0;
  int _style = kPassed;
};

}  // namespace game
