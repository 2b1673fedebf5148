/*
 * Makes the kit's component types known to the layout system in one call, so that layout files can
 * refer to them. The loader is installed first, then each type registers itself through its own
 * static method.
 */
#include "uikit/LayoutTypes.h"

#include "engine/ui/layout/LayoutLoader.h"

#include "uikit/Common/GToggle.h"
#include "uikit/Common/SimpleButton.h"
#include "uikit/Rating/UIRatingView.h"
#include "uikit/Root/MavoUIRoot.h"
#include "uikit/Settings/UISettingsPage.h"

namespace uikit {

// A new component used in a layout file needs its own line here, as nothing in this function
// discovers types by itself. No result is checked.
void RegisterLayoutTypes() {
  using namespace mavo::ui;
  // The kit's templates are layout files: make sure their loader is part of the program.
  engine::LayoutLoader::InstallAssetLoader();
  MavoUIRoot::RegisterLayoutType();
  GToggle::RegisterLayoutType();
  GToggleGroup::RegisterLayoutType();
  SimpleButton::RegisterLayoutType();
  UISettingsTitle::RegisterLayoutType();
  UISettingsItem::RegisterLayoutType();
  UISettingsToggle::RegisterLayoutType();
  UISettingsSpliter::RegisterLayoutType();
  UISettingsGroupFiller::RegisterLayoutType();
  UISettingsLayout::RegisterLayoutType();
  UISettingsGroup::RegisterLayoutType();
  UISettingsFiller::RegisterLayoutType();
  UISettingsScrollView::RegisterLayoutType();
  UISettingsVersion::RegisterLayoutType();
  UIOperationEvent::RegisterLayoutType();
  UISettingsView::RegisterLayoutType();
  UIRatingStarItem::RegisterLayoutType();
  UIRatingStars::RegisterLayoutType();
  UIRatingView::RegisterLayoutType();
}

}  // namespace uikit
