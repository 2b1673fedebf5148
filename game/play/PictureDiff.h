#pragma once
// The marker of one difference on a picture half; its frame image outlines the difference.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

class PictureDiff : public engine::Behaviour<PictureDiff> {
 public:
  engine::Ref<engine::Image> ImgFrame;

  void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace game
