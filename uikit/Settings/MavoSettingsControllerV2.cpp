/*
 * Builds a settings page out of one style: a step takes its template and shared sprites from
 * SettingStyle(), passes them to a builder of the base class, then sets the row's callback on the
 * component that comes back. Rows given a panel are moved into it through
 * UISettingsGroup::AddChild, so the panel has to be made first and the rows appear in the order of
 * the calls. A refresh runs the base pass and then hands the reading direction to the panels under
 * the list content and lays them out.
 */
#include "uikit/Settings/MavoSettingsControllerV2.h"

namespace mavo::ui {

// Creates the default style on first use when none is registered. A registered style is held as a
// raw pointer, so it must outlive its use here. Register it before the first step, because pieces
// built earlier keep the sprites and templates they were made with.
ISettingStyle* MavoSettingsControllerV2::SettingStyle() {
  if (!_iSettingStyle) {
    _ownStyle = std::make_unique<DefaultSettingStyle>();
    _iSettingStyle = _ownStyle.get();
  }
  return _iSettingStyle;
}

// Gives null when the style has no page template, when instantiation fails, or when the new page
// carries no UISettingsView.
UISettingsView* MavoSettingsControllerV2::CreateView() {
  const Prefab& prefab = SettingStyle()->SettingPrefab;
  if (!prefab) return nullptr;
  engine::GameObject* page = engine::Instantiate(prefab.Get(), Container());
  if (!page) return nullptr;
  page->SetName(prefab->Name());
  return page->GetComponent<UISettingsView>();
}

void MavoSettingsControllerV2::OnRefresh(UISettingsModel& model) {
  MavoSettingsController::OnRefresh(model);
  engine::GameObject* content = ListContent();
  if (!content) return;
  for (UISettingsGroup* group : content->GetComponentsInChildren<UISettingsGroup>()) {
    // The flag has to be set before UpdateLayout, which reads it to choose the side the title
    // shifts to.
    group->SetIsRTLLayout(model.isRTL);
    group->UpdateLayout();
  }
}

UISettingsTitle* MavoSettingsControllerV2::AddUISettingTitleV2(const std::string& text, SpritePtr back, Action action) {
  UISettingsTitle* title = _AddUISettingTitle(SettingStyle()->TitlePrefab, text, std::move(back), SettingStyle()->TitleBgImage);
  if (!title) return nullptr;
  // The title is recorded only when a view exists; without one it is still built and returned.
  if (view()) view()->settingsTitle = engine::Ref<UISettingsTitle>(title);
  title->OnClickBack = std::move(action);
  return title;
}

// A null pointer becomes an empty optional. Otherwise the text is copied, so the caller's string
// need not outlive the call.
UISettingsGroup* MavoSettingsControllerV2::AddUISettingGroupV2(const std::string* text) {
  return _AddUISettingGroup(SettingStyle()->GroupPrefab, text ? std::optional<std::string>(*text) : std::nullopt,
                            SettingStyle()->GroupBgImage);
}

// Puts a split line between rows but not above the first one. It must run before the new row is
// added, so that the child count covers earlier rows alone: the first row sees 0 and gets no gap,
// the second sees 1 and gets one. Three rows therefore end up as five children.
void MavoSettingsControllerV2::GapBeforeNextRow(UISettingsGroup* group) {
  if (!group || !group->ItemNode() || group->ItemNode()->GetGameObject()->ChildCount() < 1) return;
  UISettingsGroupFiller* gap = _AddUISettingsGroupGapV2(SettingStyle()->GroupLinePrefab,
                                                        SettingStyle()->GroupSpacingLineBgImage,
                                                        SettingStyle()->GroupSpacingBgImage);
  group->AddChild(gap);
}

UISettingsItem* MavoSettingsControllerV2::AddUISettingItemV2(SpritePtr icon, const std::string& text,
                                                             UISettingsGroup* group, Action action) {
  GapBeforeNextRow(group);
  UISettingsItem* item = _AddUISettingItem(SettingStyle()->ItemPrefab, std::move(icon), text,
                                           SettingStyle()->ItemNativeImage, SettingStyle()->PicWhite);
  if (!item) return nullptr;
  // With a null group the row stays where the base builder placed it.
  if (group) group->AddChild(item);
  item->OnClickItem = std::move(action);
  return item;
}

UISettingsToggle* MavoSettingsControllerV2::AddUISettingToggleV2(SpritePtr icon, const std::string& text,
                                                                 UISettingsGroup* group,
                                                                 std::function<void(bool)> action) {
  // Same order as for an item: gap, row, then callback, with the gap's check seeing the panel as
  // it was before this toggle.
  GapBeforeNextRow(group);
  UISettingsToggle* toggle =
      _AddUISettingToggle(SettingStyle()->TogglePrefab, std::move(icon), text, SettingStyle()->ToggleSwitchOnImage,
                          SettingStyle()->ToggleSwitchOffImage, SettingStyle()->PicWhite);
  if (!toggle) return nullptr;
  if (group) group->AddChild(toggle);
  toggle->OnClickToggle = std::move(action);
  return toggle;
}

MavoSettingsControllerV2& MavoSettingsControllerV2::AddUISettingsFillerV2() {
  _AddUISettingsFiller(SettingStyle()->FillerPrefab, kFillerHeight);
  return *this;
}

// Uses the same template and sprites as GapBeforeNextRow, but does not add the result to a panel.
MavoSettingsControllerV2& MavoSettingsControllerV2::AddUISettingsGroupFillerV2() {
  _AddUISettingsGroupFiller(SettingStyle()->GroupLinePrefab, SettingStyle()->GroupSpacingLineBgImage,
                            SettingStyle()->GroupSpacingBgImage);
  return *this;
}

UISettingsVersion* MavoSettingsControllerV2::AddUISettingVersionV2(const std::string& version,
                                                                   const std::string& privacy,
                                                                   const std::string& terms, Action onVersion,
                                                                   Action onPrivacy, Action onTerms) {
  // Two footers are built with the same content, one inside the scrolling list and one on the page
  // root.
  UISettingsVersion* inside = _AddUISettingVersion(SettingStyle()->VersionPrefab, ListContent(),
                                                   SettingStyle()->VersionBgImage, version, privacy, terms);
  UISettingsVersion* outside = _AddUISettingVersion(SettingStyle()->VersionPrefab, PageRoot(),
                                                    SettingStyle()->VersionBgImage, version, privacy, terms);
  for (UISettingsVersion* footer : {inside, outside}) {
    if (!footer) continue;
    // The callbacks are copied, not moved, because both footers need their own.
    footer->OnClickVersion = onVersion;
    footer->OnClickPrivacy = onPrivacy;
    footer->OnClickTerms = onTerms;
  }
  // Recorded so the footer switch picks the one that fits.
  if (view()) {
    view()->versionInside = engine::Ref<UISettingsVersion>(inside);
    view()->versionOutside = engine::Ref<UISettingsVersion>(outside);
  }
  return inside;
}

}  // namespace mavo::ui
