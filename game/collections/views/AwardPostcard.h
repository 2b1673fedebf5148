#pragma once
// A postcard picture that can fly: the event screen's award card and the award screen's card. It
// shows a picture, and its collect animation shrinks it while it moves along a path of straight
// segments, both over the shared postcard flight time with the shared ease.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class AwardPostcard : public engine::Behaviour<AwardPostcard> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Image> image;
  engine::Vector3 imageMinScale{0.12f, 0.12f, 1};

  std::shared_ptr<engine::Sprite> Sprite() const;
  // Scale 1, shown, showing `sprite`.
  void ShowCard(const std::shared_ptr<engine::Sprite>& sprite);
  void HideCard();
  // Shrinks to imageMinScale while moving along `flyPath` (world points); `completeAction` runs
  // when the movement ends.
  void PlayCollectAnim(const std::vector<engine::Vector3>& flyPath, std::function<void()> completeAction);
};

}  // namespace game
