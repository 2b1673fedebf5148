#include "uikit/Settings/UISettingsPage.h"

namespace mavo::ui {

void UISettingsView::Dispose() { engine::Destroy(GetGameObject()); }

void UISettingsView::OnCloned(const engine::CloneMap& map) {
  rect = map.Remap(rect);
  root = map.Remap(root);
  background = map.Remap(background);
  settingsTitle = map.Remap(settingsTitle);
  scrollView = map.Remap(scrollView);
  versionInside = map.Remap(versionInside);
  versionOutside = map.Remap(versionOutside);
  toggleSounds = map.Remap(toggleSounds);
  toggleMusic = map.Remap(toggleMusic);
  toggleVibration = map.Remap(toggleVibration);
  itemShare = map.Remap(itemShare);
  itemContactUs = map.Remap(itemContactUs);
  itemVolunteer = map.Remap(itemVolunteer);
  itemTheme = map.Remap(itemTheme);
  topGap = map.Remap(topGap);
  spliterPreference = map.Remap(spliterPreference);
  spliterInformation = map.Remap(spliterInformation);
  preferenceGroup = map.Remap(preferenceGroup);
  informationGroup = map.Remap(informationGroup);
}

void UISettingsView::RegisterLayoutType() {
  engine::LayoutRegistry::Register<UISettingsView>("UISettingsView", {
      engine::LayoutField("rect", &UISettingsView::rect),
      engine::LayoutField("root", &UISettingsView::root),
      engine::LayoutField("background", &UISettingsView::background),
      engine::LayoutField("settingsTitle", &UISettingsView::settingsTitle),
      engine::LayoutField("scrollView", &UISettingsView::scrollView),
      engine::LayoutField("versionInside", &UISettingsView::versionInside),
      engine::LayoutField("versionOutside", &UISettingsView::versionOutside),
      engine::LayoutField("toggleSounds", &UISettingsView::toggleSounds),
      engine::LayoutField("toggleMusic", &UISettingsView::toggleMusic),
      engine::LayoutField("toggleVibration", &UISettingsView::toggleVibration),
      engine::LayoutField("itemShare", &UISettingsView::itemShare),
      engine::LayoutField("itemContactUs", &UISettingsView::itemContactUs),
      engine::LayoutField("itemVolunteer", &UISettingsView::itemVolunteer),
      engine::LayoutField("itemTheme", &UISettingsView::itemTheme),
      engine::LayoutField("topGap", &UISettingsView::topGap),
      engine::LayoutField("spliterPreference", &UISettingsView::spliterPreference),
      engine::LayoutField("spliterInformation", &UISettingsView::spliterInformation),
      engine::LayoutField("preferenceGroup", &UISettingsView::preferenceGroup),
      engine::LayoutField("informationGroup", &UISettingsView::informationGroup),
  });
}

}  // namespace mavo::ui
