/*
 * Shows one picture and passes taps on it to the level manager as misses. InitPicture hands over
 * the manager and the sprite and caches the surface's own rect, which OnPointerClick sends along
 * with the tap. The static LevelTouchScale::IsTouchOp is what ties the tap filter to the zoom
 * gestures.
 */
#include "game/play/PictureBase.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"

namespace game {

void PictureBase::Describe(engine::ComponentSchema& schema) {
  schema.Field("DiffParent", &PictureBase::DiffParent)
      .Field("FrameParent", &PictureBase::FrameParent)
      .Field("_img", &PictureBase::_img);
}
SPOTDIFF_COMPONENT(PictureBase, "PictureBase");

void PictureBase::InitPicture(LevelManager* levelManager, engine::RectTransform* rectLevelView,
                              std::shared_ptr<engine::Sprite> sprite) {
  _levelManager = levelManager;
  _rectLevelView = engine::Ref<engine::RectTransform>(rectLevelView);
  _rectPictureBase = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  if (engine::Image* image = _img.Get()) {
    // Chosen before the move below empties `sprite`; with no sprite the image turns fully
    // transparent.
    image->color = sprite ? engine::Color::White() : engine::Color::Clear();
    image->sprite = std::move(sprite);
  }
}

void PictureBase::OnPointerClick(engine::PointerEventData& data) {
  // Only the finger or the left button taps; the right button pans.
  if (data.pointerId < -1) return;
  if (engine::Input::TouchCount() > 1 || LevelTouchScale::IsTouchOp) return;
  // Without a manager from InitPicture the shared instance takes the miss.
  LevelManager& manager = _levelManager ? *_levelManager : LevelManager::Instance();
  engine::RectTransform* own = _rectPictureBase.Get();
  const engine::Rect picture = own ? own->WorldRect() : engine::Rect{};
  manager.ClickMiss(data.position, data.position, picture);
}

}  // namespace game
