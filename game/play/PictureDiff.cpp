#include "game/play/PictureDiff.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/LevelManager.h"

namespace game {

void PictureDiff::Describe(engine::ComponentSchema& schema) {
  schema.Field("ImgFrame", &PictureDiff::ImgFrame).Field("DiffID", &PictureDiff::DiffID);
}
SPOTDIFF_COMPONENT(PictureDiff, "PictureDiff");

void PictureDiff::OnPointerClick(engine::PointerEventData&) {
  LevelManager& manager = LevelManager::Instance();
  if (IsFound || !manager.GetIsCanClick(*this)) return;
  manager.ClickPictureDiff(*this);
}

void PictureMissArea::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(PictureMissArea, "PictureMissArea");

void PictureMissArea::OnPointerClick(engine::PointerEventData& data) {
  auto* rect = GetGameObject()->GetComponent<engine::RectTransform>();
  engine::Vector2 local{};
  if (rect) engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, data.position, local);
  const engine::Vector2 size = rect ? rect->Size() : engine::Vector2{};
  LevelManager::Instance().ClickMiss(data.position, local, engine::Rect(-size.x / 2, -size.y / 2, size.x, size.y));
}

}  // namespace game
