// [SettingV4Props] the declarative settings page's records start with their defaults, and the
// navigation preset differs from a plain row only where it should.
#include <gtest/gtest.h>

#include "uikit/Setting/SettingProps.h"

namespace mavo::ui::v4 {
namespace {

// Pins the values a settings record holds right after construction, then the fields in which the
// navigation row preset departs from a plain row. The records are plain data here: nothing is
// built into the scene, so the tests need no fixture. The view tests build on the same defaults,
// so a changed value here also shifts the heights expected there.
TEST(SettingV4PropsTest, NewRecordsCarryTheirDefaultsAndOnlyTheirOwnSubRecords) {
  SettingContentProps content;
  EXPECT_EQ(content.ItemGroups, nullptr);
  EXPECT_EQ(content.Version, nullptr);
  EXPECT_TRUE(content.Visible);

  SettingItemGroupProps group, other;
  EXPECT_TRUE(group.Items.empty());
  ASSERT_NE(group.Footer, nullptr);
  EXPECT_TRUE(group.Footer->Text.empty());
  EXPECT_EQ(group.Footer->Alignment, 3) << "middle left";
  EXPECT_EQ(group.Footer->LineHeight, 58);
  EXPECT_NE(group.Footer, other.Footer) << "each record makes its own footer";

  SettingItemProps item;
  ASSERT_NE(item.Desc, nullptr);
  EXPECT_TRUE(item.Desc->Text.empty()) << "no description by default";
  // Two gaps and the main line add up to the 196 that a row without a description measures in the
  // view tests.
  EXPECT_EQ(item.MarginTop + item.HorizontalGroupHeight + item.MarginBottom, 196);
  EXPECT_EQ(item.ToggleOnColor, (Color32{0, 0, 0, 255}));

  SettingTitleProps title;
  EXPECT_EQ(title.Fontsize, 66);
  EXPECT_EQ(title.BackgroundImageColor, (Color32{255, 255, 255, 255}));
  EXPECT_EQ(SettingProps().PrefabPath, "mavo_ui/setting/prefab/mavo_setting");
  EXPECT_EQ(SettingVersionProps().PrefabPath, "mavo_ui/setting/item/mavo_setting_version");
}

TEST(SettingV4PropsTest, NavigationPresetShowsOneArrowInBothStates) {
  SettingDefault preset;
  const SettingItemProps& nav = *preset.NavigationItem;
  const SettingItemProps plain;
  EXPECT_EQ(nav.HorizontalGroupHeight, 72);
  EXPECT_EQ(nav.MarginTop, 60);
  EXPECT_EQ(nav.MarginBottom, 60);
  EXPECT_EQ(nav.TextWidth, 784);
  EXPECT_EQ(nav.CheckedWidth, 72);
  EXPECT_EQ(nav.CheckedHeight, 72);
  // A click on a row swaps its on and off images, so both carry the same sprite and the arrow
  // looks the same in either state.
  for (const auto& image : {nav.ToggleOnImage, nav.ToggleOffImage}) {
    EXPECT_EQ(image->AtlasPath, "mavo_ui/setting/atlas/mavo_ui_setting");
    EXPECT_EQ(image->SpriteName, "ic_arrow");
  }
  EXPECT_EQ(nav.Desc->Width, 0) << "a fresh text area, not the row's default description";
  EXPECT_EQ(nav.IconWidth, plain.IconWidth);
  EXPECT_EQ(nav.TextFontsize, plain.TextFontsize);
  // A second preset makes its own row record, so the two do not share one.
  EXPECT_NE(SettingDefault().NavigationItem, preset.NavigationItem);
}

}  // namespace
}  // namespace mavo::ui::v4
