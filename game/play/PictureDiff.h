#pragma once
// One difference's hit area on a picture half; its frame image outlines the difference once found.
// A tap hands the difference to the level manager unless a hint shows another one.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class ComponentSchema;
class Image;
}

namespace game {

class PictureDiff : public engine::Behaviour<PictureDiff>, public engine::IPointerClickHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  void OnPointerClick(engine::PointerEventData& data) override;

  engine::Ref<engine::Image> ImgFrame;
  int DiffID = 0;  // 1-based
  bool IsFound = false;
};

// A picture half outside its differences: a tap there is a miss.
class PictureMissArea : public engine::Behaviour<PictureMissArea>, public engine::IPointerClickHandler {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void OnPointerClick(engine::PointerEventData& data) override;
};

}  // namespace game
