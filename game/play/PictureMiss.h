#pragma once
// The marker of a missed tap: a red ring that widens and fades while a cross rocks; it goes
// back to the level pool when the cross's rocking ends (0.576 s).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class PictureMiss : public engine::Behaviour<PictureMiss> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static constexpr float Duration = 0.16f + 0.288f + 0.128f;
  // Where a marker waits between uses.
  static constexpr engine::Vector2 ParkedPosition{1000, 1000};

  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::Image> _bg;
  engine::Ref<engine::Image> _icon;

  // Takes a marker from the level pool (under `parent`) and plays it at `worldPosition`.
  static PictureMiss* Show(engine::GameObject* parent, engine::Vector3 worldPosition);
  void Play(engine::Vector3 worldPosition);

  void OnDestroy() override;
};

}  // namespace game
