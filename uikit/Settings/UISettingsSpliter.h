/*
 * Adds a label inset and a device-dependent shift to the shared row behaviour of SettingRow.
 */
#pragma once
// Section header.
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

class UISettingsSpliter : public SettingRow<UISettingsSpliter> {
 public:
  // Applied on phones alone; UpdateLayout uses 0 for other devices.
  static constexpr int kPhoneOffset = 40;
  int UpdateLayout() override;
  static void Describe(engine::ComponentSchema& schema);
  void SetSpliterRectOffset(float n);
  void OnResortText(bool isRTL);
};

}  // namespace mavo::ui
