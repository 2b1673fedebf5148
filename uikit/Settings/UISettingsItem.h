/*
 * Declares a row made of a button, a label and an arrow. The references come from the template,
 * whereas OnClickItem is assigned by code and may stay empty, in which case a tap does nothing.
 */
#pragma once
// Tappable navigation row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "uikit/Settings/UISettingItemBase.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsItem : public SettingRow<UISettingsItem> {
 public:
  // Added to the label's measured height to get the height of the backgrounds.
  static constexpr float kRowPadding = 137;
  void Init() override;
  // This name hides the base's UpdateLayout(int) for calls made through this type.
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);

  void SetNativeImage(std::shared_ptr<engine::Sprite> sprite);
  void SetNativeImageColor(engine::Color color);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _arrowTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::Image> _btnBackImage;
  engine::Ref<engine::RectTransform> _btnBackground;
  engine::Ref<engine::RectTransform> _txtDescTrans;
  std::function<void()> OnClickItem;
};

}  // namespace mavo::ui
