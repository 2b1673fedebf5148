/*
 * Fills one row of the grade list from a grade's config and the player's own grade. InitItemView
 * runs when the list binds a row and also for the pinned copy, so it has to clear what an earlier
 * grade left behind. The look comes from tables held by the parent view and indexed by the row's
 * style, and a row that turns out to be the player's own makes the parent hide the pinned copy.
 */
#include "game/progression/views/GloryItemView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/GlorySystem.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/GloryView.h"

namespace game {

void GloryItemView::Describe(engine::ComponentSchema& schema) {
  schema.Field("ImgBg", &GloryItemView::ImgBg)
      .Field("TxtName", &GloryItemView::TxtName)
      .Field("ImgGloryShadow", &GloryItemView::ImgGloryShadow)
      .Field("TxtLevel", &GloryItemView::TxtLevel)
      .Field("LevelBgImage", &GloryItemView::LevelBgImage)
      .Field("gloryGO", &GloryItemView::gloryGO)
      .Field("_imgGlory", &GloryItemView::_imgGlory)
      .Field("_txtGloryLevel", &GloryItemView::_txtGloryLevel);
}
SPOTDIFF_COMPONENT(GloryItemView, "GloryItemView");

namespace {
// An index outside the table gives null, so a table with too few entries leaves that part of the
// row unchanged.
template <class T>
const T* At(const std::vector<T>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? &values[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

void GloryItemView::InitItemView(GloryView* parent, const GloryGradeConfig& itemGrade,
                                 const GloryGradeConfig* playerGrade) {
  _parentView = parent;
  IsSelfItem = false;
  _grade = itemGrade.grade;
  if (engine::Image* badge = _imgGlory.Get()) badge->sprite = itemGrade.GetGradeIcon();
  if (engine::Text* number = _txtGloryLevel.Get()) number->text = std::to_string(itemGrade.grade);
  if (engine::Text* level = TxtLevel.Get()) level->text = std::to_string(itemGrade.start_level);
  if (engine::Text* name = TxtName.Get()) {
    name->text = itemGrade.GetGradeName();
    name->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  }

  // With the player at grade 5, grade 4 becomes kPassed, 5 kOwn and 6 kAhead; the value doubles as
  // the index into the parent's tables.
  _style = !playerGrade || itemGrade.grade < playerGrade->grade ? kPassed
           : itemGrade.grade == playerGrade->grade              ? kOwn
                                                                : kAhead;
  if (parent) {
    if (const auto* sprite = At(parent->ImgBgs, _style); sprite && ImgBg) ImgBg->sprite = *sprite;
    if (const auto* sprite = At(parent->ImgLevelBgs, _style); sprite && LevelBgImage) LevelBgImage->sprite = *sprite;
    if (engine::Text* name = TxtName.Get()) {
      if (const auto* color = At(parent->nameFontColor, _style)) name->color = *color;
      if (const auto* size = At(parent->nameFontSize, _style)) name->fontSize = *size;
    }
    if (engine::Text* level = TxtLevel.Get())
      if (const auto* color = At(parent->levelFontColor, _style)) level->color = *color;
  }
  // The real row has been built, so the pinned duplicate goes. Filling the pinned row itself also
  // lands here, which GloryView::UpdateSelfData then undoes.
  if (_style == kOwn) {
    IsSelfItem = true;
    if (parent) parent->HideOrShowSelfItem(false);
  }
  const bool reached = itemGrade.start_level < UserInfoManager::level();
  if (engine::GameObject* group = gloryGO.Get()) group->SetActive(reached);
  if (engine::Image* shadow = ImgGloryShadow.Get()) shadow->GetGameObject()->SetActive(!reached);
}

}  // namespace game
