/*
 * Declares the panel that settings rows are parented into. The public references come from the
 * template through Describe, while the private rect, direction flag and height are run-time state
 * that the layout pass reads.
 */
#pragma once
// Panel: optional title above a background holding several rows. Its height only grows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/VerticalLayoutGroup.h"
#include "uikit/Settings/UISettingItemBase.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

// Not a UISettingItemBase itself, so a panel cannot be passed to AddChild as a row.
class UISettingsGroup : public engine::Behaviour<UISettingsGroup> {
 public:
  static constexpr float kPhoneTitleOffset = 40;
  void Awake() override;
  static void Describe(engine::ComponentSchema& schema);

  void AddChild(UISettingItemBase* row);
  // Null hides the title.
  void SetTxtDesc(const std::string* text);
  int UpdateLayout();
  void OnResortText(bool isRTL);
  void SetSpliterRectOffset(float n);
  void SetTxtDescColor(engine::Color color);
  engine::GameObject* GetTextDescObj() const { return _titleText ? _titleText->GetGameObject() : nullptr; }
  void SetBackgroundImage(std::shared_ptr<engine::Sprite> sprite);
  engine::RectTransform* ItemNode() const { return _itemNode.Get(); }
  bool IsRTLLayout() const { return _isRTLLayout; }
  // Stores the flag alone; nothing moves until the next UpdateLayout.
  void SetIsRTLLayout(bool rtl) { _isRTLLayout = rtl; }
  float CalculatedHeight() const { return _calculatedHeight; }

  engine::Ref<engine::RectTransform> _verticalLayoutGroupRectTransform;
  engine::Ref<engine::VerticalLayoutGroup> _verticalLayoutGroup;
  engine::Ref<engine::RectTransform> _titleNode;
  // Parent of the rows. While it is empty, AddChild leaves the row where it is and adds no height.
  engine::Ref<engine::RectTransform> _itemNode;
  engine::Ref<engine::Image> _itemNodeBackgroundImage;
  engine::Ref<engine::Text> _titleText;

 private:
  engine::Ref<engine::RectTransform> _rectTransform;
  bool _isRTLLayout = false;
  // Sum of the title and row heights; spacing or padding set on the vertical layout group is not
  // counted.
  float _calculatedHeight = 0;
};

}  // namespace mavo::ui
