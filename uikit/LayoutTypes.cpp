#include "uikit/LayoutTypes.h"

#include "uikit/Common/GToggle.h"
#include "uikit/Common/SimpleButton.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Settings/UISettingsRows.h"

namespace uikit {

void RegisterLayoutTypes() {
  using namespace mavo::ui;
  MavoUIRoot::RegisterLayoutType();
  GToggle::RegisterLayoutType();
  GToggleGroup::RegisterLayoutType();
  SimpleButton::RegisterLayoutType();
  UISettingsTitle::RegisterLayoutType();
  UISettingsItem::RegisterLayoutType();
  UISettingsToggle::RegisterLayoutType();
  UISettingsSpliter::RegisterLayoutType();
  UISettingsGroupFiller::RegisterLayoutType();
}

}  // namespace uikit
