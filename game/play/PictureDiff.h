#pragma once
// The marker of one difference on a picture half; its frame image outlines the difference.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class Image;
}

namespace game {

class PictureDiff : public engine::Behaviour<PictureDiff> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::Image> ImgFrame;

};

}  // namespace game
