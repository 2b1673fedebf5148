#pragma once
// The glory badge of a level or grade: picture, name and number, and the grade-up animation
// ("ImgGlory") whose new-badge moment calls UpgradeGloryGrade. Every part is optional.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/progression/GloryConfig.h"

namespace engine {
class Animator;
class AspectRatioFitter;
class ComponentSchema;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class GloryLabel : public engine::Behaviour<GloryLabel> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  static constexpr const char* kUpGradeState = "ImgGlory";

  engine::Ref<engine::Text> _txtGloryName;
  engine::Ref<engine::Text> _txtGloryLevel;
  engine::Ref<engine::Image> _imgAnimGlory;
  engine::Ref<engine::Animator> _animatorUpGloryGrade;
  engine::Ref<engine::GameObject> _objUpGradeEffect;
  engine::Ref<engine::Image> _imgGlory;
  engine::Ref<engine::AspectRatioFitter> _aspectRatioFitterGlory;
  engine::Ref<engine::AspectRatioFitter> _aspectRatioAnimGlory;

  void Awake() override;
  // The grade covering `level`, capped at the maximum grade.
  void InitGloryShow(int level, bool enableAspect);
  void InitGloryShow(const GloryGradeConfig& grade, bool enableAspect);
  void Reset();
  void DissolveGloryUpLevel(const GloryGradeConfig& toGrade);
  void UpgradeGloryGrade();
  int ShownGrade() const { return _grade; }

 private:
  int _grade = 0;
};

// A compact badge with the grade name; its holder calls RefreshGlory.
class GloryItem : public engine::Behaviour<GloryItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Image> _imgGlory;
  engine::Ref<engine::Text> _txtGlory;
  engine::Ref<engine::AspectRatioFitter> _aspectRatioFitter;

  void RefreshGlory();
};

}  // namespace game
