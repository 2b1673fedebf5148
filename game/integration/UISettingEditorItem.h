#pragma once
// The settings page's row with an editable name: the label on the leading side, the name on the
// trailing side, the whole row a button. Mirrors itself for right-to-left texts.
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "uikit/Settings/UISettingItemBase.h"

namespace engine {
class ComponentSchema;
}

namespace game {

class UISettingEditorItem : public mavo::ui::SettingRow<UISettingEditorItem> {
 public:
  // Horizontal insets (left, right) of the two labels, left to right; mirrored for right to left.
  static constexpr float kDescLeft = 50, kDescRight = 550;
  static constexpr float kNameLeft = 654, kNameRight = 144;

  static void Describe(engine::ComponentSchema& schema);

  void Init() override;
  void SetName(const std::string& name);
  // The base's pass with no offset; the arrow points the reading way, as on the kit's navigation rows.
  int UpdateLayout() override;
  void OnResortTxtDesc() override;

  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::Text> _txtName;
  engine::Ref<engine::RectTransform> _arrowTrans;  // may be absent
  std::function<void()> OnClickItem;
};

}  // namespace game
