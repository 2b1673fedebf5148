/*
 * Declares the gap as a settings row, so UISettingsGroup::AddChild accepts it and counts its
 * height like that of other rows. Init has to run before the height setter or a layout pass has an
 * effect.
 */
#pragma once
// Gap between two panel rows, with a thin split line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/Settings/UISettingItemBase.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsGroupFiller : public SettingRow<UISettingsGroupFiller> {
 public:
  void Init() override;
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);
  void SetFillerRectHeight(int height);
  void SetFillerRectLineHeight(int height);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);
  void SetSplitLineImg(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _splitLine;
  engine::Ref<engine::Image> _splitLineImg;
  // Filled by Init, not by the template. It points at the same rect as the base's _rectTransform.
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace mavo::ui
