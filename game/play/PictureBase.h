#pragma once
// One of the two picture surfaces of a board. A tap on it outside every difference item is a
// miss, unless a second finger is down or a zoom gesture is moving the pictures.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class ComponentSchema;
class GameObject;
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

namespace game {

class LevelManager;

class PictureBase : public engine::Behaviour<PictureBase>, public engine::IPointerClickHandler {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::GameObject> DiffParent;
  engine::Ref<engine::GameObject> FrameParent;
  engine::Ref<engine::Image> _img;

  // `rectLevelView`: the rectangle taps are converted in. World space is screen space here, so the
  // miss's world point is the pointer's screen point.
  void InitPicture(LevelManager* levelManager, engine::RectTransform* rectLevelView,
                   std::shared_ptr<engine::Sprite> sprite);

  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  LevelManager* _levelManager = nullptr;
  engine::Ref<engine::RectTransform> _rectLevelView;
  engine::Ref<engine::RectTransform> _rectPictureBase;
};

}  // namespace game
