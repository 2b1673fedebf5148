/*
 * Registers the pointer relay component by name; it describes no template fields.
 */
#include "uikit/Settings/UISettingsPage.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

void UIOperationEvent::Describe(engine::ComponentSchema&) {}
SPOTDIFF_COMPONENT(UIOperationEvent, "UIOperationEvent");

}  // namespace mavo::ui
