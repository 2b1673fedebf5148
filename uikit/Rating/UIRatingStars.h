#pragma once
// A row of five stars. A star's tap flips its own look, then the row takes the star's number as
// its value and lights exactly the stars up to it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "uikit/Rating/UIRatingStarItem.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UIRatingStars : public engine::Behaviour<UIRatingStars> {
 public:
  void Awake() override;
  static void Describe(engine::ComponentSchema& schema);

  int Value() const { return _value; }
  void SetValue(int value);
  bool IsRTL() const { return _isRtl; }
  void SetIsRTL(bool rtl);
  bool Enabled() const { return _enabled; }
  void SetEnabledStars(bool enabled) { _enabled = enabled; }
  void SetStarsImg(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off);
  void SetStartsImageColor(engine::Color on, engine::Color off);
  const std::vector<UIRatingStarItem*>& Stars() const { return _stars; }

  engine::Ref<engine::HorizontalLayoutGroup> _layout;
  std::function<void(int)> OnValueChanged;

 private:
  void CollectStars();
  std::vector<UIRatingStarItem*> _stars;  // children of this row
  int _value = 0;
  bool _isRtl = false;
  bool _enabled = false;
};

}  // namespace mavo::ui
