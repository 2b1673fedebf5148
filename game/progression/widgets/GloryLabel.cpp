/*
 * Draws a glory grade as picture, name and number, and plays the change to a new grade.
 * InitGloryShow fills the badge for a given level or grade. For a grade-up, DissolveGloryUpLevel
 * puts the new picture on the animated image and starts the animation; the event that Awake placed
 * in it then calls UpgradeGloryGrade, which redraws the badge from the player's current grade.
 * GloryItem is a smaller badge that reads the current grade directly.
 */
#include "game/progression/widgets/GloryLabel.h"

#include <exception>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/GlorySystem.h"

namespace game {
namespace {

// Width divided by height, so a 200 by 100 sprite gives 2. A missing sprite or one without height
// counts as square, which also avoids dividing by zero.
float AspectOf(const std::shared_ptr<engine::Sprite>& sprite) {
  if (!sprite || sprite->Size().y <= 0) return 1;
  return sprite->Size().x / sprite->Size().y;
}

void ShowName(engine::Text* text, const std::string& name) {
  if (!text) return;
  text->text = name;
  // Set together with the text, so a name shown after a language change gets the right reading
  // direction.
  text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
}

}  // namespace

void GloryLabel::Describe(engine::ComponentSchema& schema) {
  schema.Field("_txtGloryName", &GloryLabel::_txtGloryName)
      .Field("_txtGloryLevel", &GloryLabel::_txtGloryLevel)
      .Field("_imgAnimGlory", &GloryLabel::_imgAnimGlory)
      .Field("_animatorUpGloryGrade", &GloryLabel::_animatorUpGloryGrade)
      .Field("_objUpGradeEffect", &GloryLabel::_objUpGradeEffect)
      .Field("_imgGlory", &GloryLabel::_imgGlory)
      .Field("_aspectRatioFitterGlory", &GloryLabel::_aspectRatioFitterGlory)
      .Field("_aspectRatioAnimGlory", &GloryLabel::_aspectRatioAnimGlory);
}
SPOTDIFF_COMPONENT(GloryLabel, "GloryLabel");

void GloryLabel::Awake() {
  engine::Animator* animator = _animatorUpGloryGrade.Get();
  if (!animator || !animator->HasState(kUpGradeState)) return;
  // The new badge appears halfway through the grade-up.
  float length = 0;
  // The event time depends on the state's own length: a state of 1.2 s fires at 0.6 s.
  for (const auto& state : animator->States())
    if (state.name == kUpGradeState) length = state.length;
  engine::Ref<GloryLabel> self(this);
  animator->AddStateEvent(kUpGradeState, length * 0.5f, [self] {
    if (GloryLabel* label = self.Get()) label->UpgradeGloryGrade();
  });
  // Switched off so that the grade-up does not play by itself; DissolveGloryUpLevel switches it on
  // again.
  animator->SetEnabled(false);
}

void GloryLabel::InitGloryShow(int level, bool enableAspect) {
  InitGloryShow(GlorySystem::GetGradeConfig(level, true), enableAspect);
}

void GloryLabel::InitGloryShow(const GloryGradeConfig& grade, bool enableAspect) {
  // References left unset fall back to the components on this object, so a plain image object can
  // serve as a badge.
  if (!_imgGlory) _imgGlory = GetGameObject()->GetComponent<engine::Image>();
  if (!_aspectRatioFitterGlory) _aspectRatioFitterGlory = GetGameObject()->GetComponent<engine::AspectRatioFitter>();
  _grade = grade.grade;
  // The icon is looked up by the last level of the grade here, while the grade-up methods look it
  // up by grade number.
  std::shared_ptr<engine::Sprite> icon = GlorySystem::GetGradeIcon(grade.end_level);
  if (engine::Image* image = _imgGlory.Get()) image->sprite = icon;
  ShowName(_txtGloryName.Get(), grade.GetGradeName());
  if (_txtGloryLevel) _txtGloryLevel->text = std::to_string(grade.grade);
  // Without enableAspect the fitter is left as it was, including whether it is enabled.
  if (enableAspect) {
    if (engine::AspectRatioFitter* fitter = _aspectRatioFitterGlory.Get()) {
      fitter->SetEnabled(true);
      fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
      fitter->aspectRatio = AspectOf(icon);
    }
  }
}

void GloryLabel::Reset() {
  if (engine::Animator* animator = _animatorUpGloryGrade.Get()) animator->SetEnabled(false);
  if (engine::GameObject* effect = _objUpGradeEffect.Get()) effect->SetActive(false);
}

// Only the animated picture comes from toGrade. The badge itself is redrawn by UpgradeGloryGrade
// from the player's record, so the player's level must already be raised when the animation
// reaches its event.
void GloryLabel::DissolveGloryUpLevel(const GloryGradeConfig& toGrade) {
  try {
    std::shared_ptr<engine::Sprite> icon = GlorySystem::GetGradeIconByGrade(toGrade.grade);
    if (engine::Image* image = _imgAnimGlory.Get()) image->sprite = icon;
    if (engine::AspectRatioFitter* fitter = _aspectRatioAnimGlory.Get()) fitter->aspectRatio = AspectOf(icon);
    if (engine::Animator* animator = _animatorUpGloryGrade.Get()) {
      animator->SetEnabled(true);
      // Playing from time 0 lets a repeated grade-up run from the start and pass the event again.
      animator->Play(kUpGradeState, 0);
    } else {
      // With no animator there is no event to wait for, so the badge changes at once.
      UpgradeGloryGrade();
    }
  } catch (const std::exception& e) {
    // An exception is logged and goes no further, so a failed grade-up effect does not stop the
    // caller.
    FirebaseExtension::LogException(e);
  }
}

void GloryLabel::UpgradeGloryGrade() {
  const GloryGradeConfig& current = GlorySystem::CurrentPlayerGradeConfig();
  _grade = current.grade;
  ShowName(_txtGloryName.Get(), current.GetGradeName());
  if (_txtGloryLevel) _txtGloryLevel->text = std::to_string(current.grade);
  std::shared_ptr<engine::Sprite> icon = GlorySystem::GetGradeIconByGrade(current.grade);
  if (engine::Image* image = _imgGlory.Get()) image->sprite = icon;
  if (engine::AspectRatioFitter* fitter = _aspectRatioFitterGlory.Get()) fitter->aspectRatio = AspectOf(icon);
}

void GloryItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("_imgGlory", &GloryItem::_imgGlory)
      .Field("_txtGlory", &GloryItem::_txtGlory)
      .Field("_aspectRatioFitter", &GloryItem::_aspectRatioFitter);
}
SPOTDIFF_COMPONENT(GloryItem, "GloryItem");

void GloryItem::RefreshGlory() {
  const GloryGradeConfig& current = GlorySystem::CurrentPlayerGradeConfig();
  std::shared_ptr<engine::Sprite> icon = GlorySystem::GetGradeIconByGrade(current.grade);
  if (engine::Image* image = _imgGlory.Get()) image->sprite = icon;
  if (engine::AspectRatioFitter* fitter = _aspectRatioFitter.Get()) {
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
    fitter->aspectRatio = AspectOf(icon);
  }
  if (engine::Text* text = _txtGlory.Get()) {
    ShowName(text, current.GetGradeName());
    // The name's object may have been hidden, so it is activated once it has its text.
    text->GetGameObject()->SetActive(true);
  }
}

}  // namespace game
