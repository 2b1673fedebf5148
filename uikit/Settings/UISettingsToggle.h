/*
 * Declares a row that is a layout row and a group member at once: SettingRow supplies the layout
 * side, and IGToggle is the interface through which the id and value are reached. Clicks enter
 * through OnClickItemEvent.
 */
#pragma once
// On/off row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "uikit/Common/GToggle.h"
#include "uikit/Settings/UISettingItemBase.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsToggle : public SettingRow<UISettingsToggle>, public IGToggle {
 public:
  void Init() override;
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);

  int Id() const override { return _id; }
  void SetId(int id) override { _id = id; }
  bool Value() const override { return _value; }
  void SetValueProperty(bool value) override { SetValue(value); }
  // Shows the matching look; raises nothing.
  void SetValue(bool value) override;
  void OnClickItemEvent();
  void SetToggleImage(std::shared_ptr<engine::Sprite> on, std::shared_ptr<engine::Sprite> off);
  void SetBackground(std::shared_ptr<engine::Sprite> sprite);

  engine::Ref<engine::RectTransform> _toggleTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::GameObject> _onObject;
  engine::Ref<engine::GameObject> _offObject;
  // Optional; without a group the row toggles by itself.
  engine::Ref<GToggleGroup> _group;
  engine::Ref<engine::RectTransform> _txtDescTrans;
  // Change it through SetValue; assigning it directly would leave the on and off objects showing
  // the old state.
  bool _value = false;
  int _id = 0;
  std::function<void(bool)> OnClickToggle;
};

}  // namespace mavo::ui
