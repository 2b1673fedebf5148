/*
 * Fills the inherited template and sprite fields with the kit's packaged settings page. The
 * constructor does all the work, loading each template by its own path and then taking the sprites
 * from one shared atlas, so the object is ready to read once built.
 */
#include "uikit/Settings/ISettingStyle.h"
#include "uikit/Util/SpriteAtlas.h"

namespace mavo::ui {

DefaultSettingStyle::DefaultSettingStyle() {
  SettingPrefab = LoadResourcePrefab("mavo_ui/settings/prefab/mavo_settings");
  TitlePrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_title");
  FillerPrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_filler");
  TogglePrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_toggle");
  GroupLinePrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_group_filler");
  ItemPrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_item");
  VersionPrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_version");
  GroupPrefab = LoadResourcePrefab("mavo_ui/settings/item/mavo_settings_group");
  auto atlas = SpriteAtlas::Load("mavo_ui/settings/atlas/mavo_ui_settings");
  // With no atlas each sprite field stays null and the constructor still finishes. The lambda
  // holds the atlas by reference, so it must not be kept beyond this scope.
  auto get = [&atlas](const char* name) { return atlas ? atlas->GetSprite(name) : nullptr; };
  RootBackgroundSprite = get("pic_root_bg");
  TitleBackImage = get("ic_arrow_back");
  TitleBgImage = get("pic_title_bg");
  ToggleSwitchOnImage = get("ic_switch_on");
  ToggleSwitchOffImage = get("ic_switch_off");
  PicWhite = get("white");
  GroupSpacingLineBgImage = get("pic_group_filler_line_bg");
  GroupSpacingBgImage = get("pic_group_filler_bg");
  ItemNativeImage = get("ic_arrow");
  VersionBgImage = get("pic_version_bg");
  GroupBgImage = get("panel_bg_simple");
}

}  // namespace mavo::ui
