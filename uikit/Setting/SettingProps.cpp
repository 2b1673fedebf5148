/*
 * Fills in the defaults that need a nested record: the item's description, the group's footer and
 * the navigation row.
 */
#include "uikit/Setting/SettingProps.h"

namespace mavo::ui::v4 {

SettingItemProps::SettingItemProps() : Desc(std::make_shared<TextAreaProps>()) {
  Desc->Width = 688;
  // 152 + 688 + 240 = 1080, the default item width.
  Desc->MarginLeft = 152;
  Desc->MarginRight = 240;
}

SettingItemGroupProps::SettingItemGroupProps() : Footer(std::make_shared<TextAreaProps>()) {
  Footer->Width = 1000;
  Footer->Height = 116;
  Footer->FontSize = 40;
  Footer->MaxLines = 2;
  Footer->LineSpacing = 1;
  // Two lines of 58 make the 116 of Height.
  Footer->LineHeight = 58;
  Footer->Alignment = 3;  // middle left
  Footer->MarginTop = 30;
}

SettingDefault::SettingDefault() : NavigationItem(std::make_shared<SettingItemProps>()) {
  SettingItemProps& item = *NavigationItem;
  item.HorizontalGroupHeight = 72;
  item.MarginTop = 60;
  item.MarginBottom = 60;
  item.TextWidth = 784;
  item.CheckedWidth = item.CheckedHeight = 72;
  // One sprite serves both states, so a click leaves the arrow unchanged.
  item.ToggleOnImage = std::make_shared<SpriteSrc>("mavo_ui/setting/atlas/mavo_ui_setting", "ic_arrow");
  item.ToggleOffImage = std::make_shared<SpriteSrc>("mavo_ui/setting/atlas/mavo_ui_setting", "ic_arrow");
  // Drops the indented description that the item's constructor made.
  item.Desc = std::make_shared<TextAreaProps>();
}

}  // namespace mavo::ui::v4
