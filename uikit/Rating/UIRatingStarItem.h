/*
 * Holds a star's state and the two hooks through which it talks to its surroundings: OnClickStar
 * for taps, OnValueChanged for changes of look.
 */
#pragma once
// One star of a rating row: its lit and unlit looks and a trigger that flips it and reports its number.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UIRatingStarItem : public engine::Behaviour<UIRatingStarItem> {
 public:
  void Awake() override;
  // Awake calls this with true; false leaves the trigger's own image visible.
  virtual void Init(bool autoHideTrigger);
  static void Describe(engine::ComponentSchema& schema);

  bool Value() const { return _value; }
  void SetValue(bool value);
  void SetStarImage(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off);
  void SetStarOnImage(std::shared_ptr<engine::Sprite> sprite);
  void SetStarOffImage(std::shared_ptr<engine::Sprite> sprite);
  void SetStarImageColor(engine::Color on, engine::Color off);
  void SetStarOnImageColor(engine::Color color);
  void SetStarOffImageColor(engine::Color color);

  engine::Ref<engine::Button> _btnTrigger;
  engine::Ref<engine::GameObject> _objectOn;
  engine::Ref<engine::GameObject> _objectOff;
  engine::Ref<engine::Image> _startOnImg;
  engine::Ref<engine::Image> _startOffImg;
  // The star's place in the row, compared with the row's value: Id 2 is lit from value 2 upwards.
  // Left at 0 it would be lit even at value 0.
  int Id = 0;
  std::function<void(int)> OnClickStar;
  // Called only when the value really changes, by a tap or by code.
  std::function<void(bool)> OnValueChanged;

 private:
  bool _value = false;
};

}  // namespace mavo::ui
