#pragma once
// The press feedback of a button: a click sound and a haptic tick when the finger goes down on an
// interactable button, and the button press presets on the way down and up.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class ComponentSchema;
class Button;
class RectTransform;
}  // namespace engine

namespace game {

enum class BtnEnumType : std::int32_t { Big = 0, Short = 1, Circle = 2, Lang = 3 };
enum class BtnMusicEnumType : std::int32_t { Common = 0 };

class ButtonAnimation : public engine::Behaviour<ButtonAnimation>,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::Button> MyButton;
  engine::Vector3 scaleOriginal{1, 1, 1};
  engine::Ref<engine::RectTransform> animationTransform;
  BtnEnumType BtnType = BtnEnumType::Big;
  BtnMusicEnumType BtnMusicType = BtnMusicEnumType::Common;
  engine::Ref<engine::RectTransform> Transform;
  bool ifPlayAnimation = true;

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;

 private:
  void Play(bool down);
};

}  // namespace game
