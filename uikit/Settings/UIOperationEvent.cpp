#include "uikit/Settings/UISettingsPage.h"

namespace mavo::ui {

void UIOperationEvent::RegisterLayoutType() { engine::LayoutRegistry::Register<UIOperationEvent>("UIOperationEvent"); }

}  // namespace mavo::ui
