#pragma once
// A row of five stars and one star of it. A star's tap flips its own look, then the row takes
// the star's number as its value and lights exactly the stars up to it.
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

namespace mavo::ui {

class UIRatingStarItem : public engine::Behaviour<UIRatingStarItem> {
 public:
  void Awake() override;
  virtual void Init(bool autoHideTrigger);
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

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
  int Id = 0;
  std::function<void(int)> OnClickStar;
  std::function<void(bool)> OnValueChanged;

 private:
  bool _value = false;
};

class UIRatingStars : public engine::Behaviour<UIRatingStars> {
 public:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;
  static void RegisterLayoutType();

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
