/*
 * Ties the page view to its template and ends it. Describe lists every reference of the view under
 * its member name, and Dispose destroys the object that carries the view.
 */
#include "uikit/Settings/UISettingsPage.h"

#include "engine/ui/layout/ComponentSchema.h"

namespace mavo::ui {

// Destroys the whole game object, not just this component, so the view must not be used
// afterwards.
void UISettingsView::Dispose() { engine::Destroy(GetGameObject()); }

void UISettingsView::Describe(engine::ComponentSchema& schema) {
  // A reference added to the class needs an entry here too if the template is to fill it. The name
  // string and the member pointer have to be changed together.
  schema.Field("rect", &UISettingsView::rect)
      .Field("root", &UISettingsView::root)
      .Field("background", &UISettingsView::background)
      .Field("settingsTitle", &UISettingsView::settingsTitle)
      .Field("scrollView", &UISettingsView::scrollView)
      .Field("versionInside", &UISettingsView::versionInside)
      .Field("versionOutside", &UISettingsView::versionOutside)
      .Field("toggleSounds", &UISettingsView::toggleSounds)
      .Field("toggleMusic", &UISettingsView::toggleMusic)
      .Field("toggleVibration", &UISettingsView::toggleVibration)
      .Field("itemShare", &UISettingsView::itemShare)
      .Field("itemContactUs", &UISettingsView::itemContactUs)
      .Field("itemVolunteer", &UISettingsView::itemVolunteer)
      .Field("itemTheme", &UISettingsView::itemTheme)
      .Field("topGap", &UISettingsView::topGap)
      .Field("spliterPreference", &UISettingsView::spliterPreference)
      .Field("spliterInformation", &UISettingsView::spliterInformation)
      .Field("preferenceGroup", &UISettingsView::preferenceGroup)
      .Field("informationGroup", &UISettingsView::informationGroup);
}
SPOTDIFF_COMPONENT(UISettingsView, "UISettingsView");

}  // namespace mavo::ui
