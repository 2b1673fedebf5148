#pragma once
// A row that sizes its own spacers so that icon, label and arrow fill its width.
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

class UISettingsLayout : public SettingRow<UISettingsLayout> {
 public:
  void Init() override;
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);
  // Builds a bare laid-out row object beside this one; gives this row back.
  UISettingsLayout* CreateLayoutItem(const std::string& itemName, const std::string& iconName,
                                     const std::string& content, const std::string& toggle, const std::string& theme);

  engine::Ref<engine::RectTransform> _arrowTrans;
  engine::Ref<engine::Button> _btnItem;
  engine::Ref<engine::RectTransform> _splitLeft;
  engine::Ref<engine::RectTransform> _splitLeftMiddle;
  engine::Ref<engine::RectTransform> _splitRight;
  engine::Ref<engine::RectTransform> _splitRighrMiddle;
  std::function<void()> OnClickItem;
};

}  // namespace mavo::ui
