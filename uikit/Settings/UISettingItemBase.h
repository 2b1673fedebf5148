#pragma once
// The base of every settings row. A row is authored left to right; it records where each child
// sits when it is created, and every layout pass recomputes the children from those records, so
// passes repeat and switch direction freely. Right to left mirrors the recorded x about the
// row's pivot, then each kind adds its own correction.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace mavo::ui {

class UISettingItemBase : public engine::Behaviour<UISettingItemBase> {
 public:
  // The fields every row kind shares; each kind describes them first.
  static void Describe(engine::ComponentSchema& schema);
  // Label insets: left with an icon, left without one, and the trailing side.
  static constexpr float kLabelInsetIcon = 152;
  static constexpr float kLabelInsetNoIcon = 69;
  static constexpr float kLabelInsetTrailing = 198;

  void Awake() override;

  virtual void OnResortTxtDesc();
  virtual void Init();
  virtual int UpdateLayout() { return Direction(); }

  void InitChildrenPosList();
  void ResortChildren(int dir, int offset);
  int UpdateLayout(int offset);

  bool IsShowIcon() const { return _iconTrans && _isShowIcon; }
  void SetIsShowIcon(bool show);
  bool IsRTLLayout() const { return _isRTLLayout; }
  void SetIsRTLLayout(bool rtl) { _isRTLLayout = rtl; }
  bool Active() const { return GetGameObject()->ActiveSelf(); }
  void SetActive(bool active) { GetGameObject()->SetActive(active); }

  void SetTxtDesc(const std::string& text);
  void SetTxtDescColor(engine::Color color);
  engine::GameObject* GetTextDescObj() const { return _txtDesc ? _txtDesc->GetGameObject() : nullptr; }
  void SetIconImage(std::shared_ptr<engine::Sprite> sprite);
  void SetIconImageColor(engine::Color color);
  engine::Image* GetBackGroundImage() const { return _backgroundImage.Get(); }
  void SetBackGroundRectTransformHeight(float height);
  void SetBackGroundRectTransformWidth(float width);
  engine::RectTransform* RowRect() const { return _rectTransform.Get(); }

  // Template fields.
  engine::Ref<engine::RectTransform> _iconTrans;
  engine::Ref<engine::Text> _txtDesc;
  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::RectTransform> _backgroundRectTransform;

 protected:
  int Direction() const { return _isRTLLayout ? -1 : 1; }
  // The label's height after an immediate layout pass on it.
  static float LaidOutHeight(engine::Text* text);

  engine::Ref<engine::RectTransform> _rectTransform;
  bool _isRTLLayout = false;
  bool _isShowIcon = false;
  std::vector<std::pair<engine::Ref<engine::RectTransform>, engine::Vector2>> _childrenPos;
};

}  // namespace mavo::ui

#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {
// A row kind: cloned as itself.
template <class T>
using SettingRow = engine::Behaviour<T, UISettingItemBase>;

}  // namespace mavo::ui
