/*
 * Holds the data from which the settings page is built and which its views read. The records nest:
 * the page points to a title and a content, the content to its groups and version footer, and a
 * group to its items. Item and group have constructors because their nested text records need
 * values of their own.
 */
#pragma once
// The fully declarative settings page's records: page, title bar, scrolling content, item
// groups, items and version footer. Plain records with their defaults; no clone or merge.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uikit/Component/ComponentProps.h"

namespace mavo::ui::v4 {

// A colour of four bytes.
struct Color32 {
  // The zero alpha makes a default colour fully transparent, unlike kBlack32.
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};
inline constexpr Color32 kWhite32{255, 255, 255, 255};
inline constexpr Color32 kBlack32{0, 0, 0, 255};

using FontAsset = std::shared_ptr<UIFont>;

enum class SettingItemOperationType : int32_t { None = 0, Toggle = 1, CheckGroup = 2, Navigation = 3 };

struct SettingTitleProps : IComponentProps {
  std::string PrefabPath = "mavo_ui/setting/item/mavo_setting_title";
  float MarginLeft = 0, MarginTop = 0, Width = 0, Height = 0;
  // Starts as an empty record, so a caller can fill it in without creating it first.
  PropsRef<SpriteSrc> BackgroundImage = std::make_shared<SpriteSrc>();
  Color32 BackgroundImageColor = kWhite32;
  PropsRef<SpriteSrc> BackImage = std::make_shared<SpriteSrc>();
  Color32 BackImageColor = kWhite32;
  float BackWidth = 0, BackHeight = 0, BackMarginLeft = 0, BackMarginTop = 0;
  std::string Text, FontPath;
  // The title view applies this only while Fontsize is above zero.
  Color32 FontColor = kBlack32;
  int32_t Fontsize = 66;
  float TextWidth = 0, TextHeight = 0, TextMarginLeft = 0, TextMarginTop = 0;
  std::function<void()> BackHandler;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

struct SettingItemProps : IComponentProps {
  SettingItemProps();
  std::string PrefabPath = "mavo_ui/setting/item/mavo_setting_item";
  // The view does not take its height from here: it adds up the rows and gaps it creates.
  float Width = 1080, Height = 0;
  PropsRef<SpriteSrc> BackgroundImage = std::make_shared<SpriteSrc>();
  // Null until the caller sets it, unlike the image records.
  PropsRef<ColorProps> BackgroundColor;
  float HorizontalGroupWidth = 1080, HorizontalGroupHeight = 116;
  PropsRef<SpriteSrc> IconImage = std::make_shared<SpriteSrc>();
  PropsRef<ColorProps> IconColor;
  float IconWidth = 80, IconHeight = 80, IconMarginLeft = 40;
  std::string Text;
  FontAsset TextFont;
  PropsRef<ColorProps> TextColor;
  int32_t TextFontsize = 52;
  float TextWidth = 688, TextHeight = 116, TextMarginLeft = 40;
  // Across the default row, 40 + 80 for the icon, 40 + 688 for the text and 32 here make 880,
  // which leaves 200 of the 1080 for the toggle and its right margin.
  float CheckedMarginLeft = 32, CheckedMarginRight = 0, CheckedWidth = 0, CheckedHeight = 0;
  // The starting state only: a click flips the view's own copy and leaves this field as it was.
  bool Checked = false;
  PropsRef<SpriteSrc> ToggleOnImage = std::make_shared<SpriteSrc>();
  // If both images have the same path and the on image names a sprite, the view takes the mark as
  // an arrow and mirrors it for right-to-left readers.
  PropsRef<SpriteSrc> ToggleOffImage = std::make_shared<SpriteSrc>();
  Color32 ToggleOnColor = kBlack32, ToggleOffColor = kBlack32;
  PropsRef<TextAreaProps> Desc;
  float MarginTop = 40, MarginLeft = 0, MarginBottom = 40;
  bool ShowSplitLine = false;
  // Receives the state after the flip, so on a navigation row the argument simply alternates.
  std::function<void(bool)> ItemHandler;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

struct SettingItemGroupProps : IComponentProps {
  SettingItemGroupProps();
  std::string PrefabPath = "mavo_ui/setting/item/mavo_setting_item_group";
  float Width = 1080, Height = 0, MarginLeft = 0, MarginTop = 44;
  PropsRef<SpriteSrc> BackgroundImage = std::make_shared<SpriteSrc>();
  PropsRef<ColorProps> BackgroundImageColor;
  std::string Title;
  FontAsset TitleFont;
  PropsRef<ColorProps> TitleColor;
  int32_t TitleFontsize = 44;
  float TitleWidth = 1000, TitleHeight = 134, TitleMarginLeft = 0, TitleMarginTop = 0;
  PropsRef<TextAreaProps> Footer;
  std::vector<PropsRef<SettingItemProps>> Items;
  // 40 less than the group's width. The view aligns the line to the right, so the inset is on the
  // left.
  float SplitLineWidth = 1040, SplitLineHeight = 4;
  PropsRef<SpriteSrc> SplitLineImage = std::make_shared<SpriteSrc>();
  PropsRef<ColorProps> SplitLineColor;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

// One text block of the version footer.
struct SettingVersionText {
  std::string Text;
  FontAsset Font;
  // Fully transparent until it is set.
  Color32 Color;
  int32_t Fontsize = 0;
  float Width = 0, Height = 0, MarginLeft = 0, MarginTop = 0;
};

struct SettingVersionProps : IComponentProps {
  std::string PrefabPath = "mavo_ui/setting/item/mavo_setting_version";
  float MarginLeft = 0, MarginTop = 0, Width = 0, Height = 0;
  PropsRef<SpriteSrc> BackgroundImage = std::make_shared<SpriteSrc>();
  Color32 BackgroundColor;
  SettingVersionText Privacy, Terms, Version, CenterLine;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

struct SettingContentProps : IComponentProps {
  std::string PrefabPath = "mavo_ui/setting/item/mavo_setting_content";
  bool Visible = true;
  float MarginTop = 0, MarginBottom = 0, Width = 0, Height = 0;
  // Both required by the content builder; a new record has neither.
  std::shared_ptr<std::vector<PropsRef<SettingItemGroupProps>>> ItemGroups;
  PropsRef<SettingVersionProps> Version;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

struct SettingProps : IComponentProps {
  std::string PrefabPath = "mavo_ui/setting/prefab/mavo_setting";
  float Width = 0, Height = 0;
  PropsRef<SpriteSrc> BackgroundImage = std::make_shared<SpriteSrc>();
  PropsRef<ColorProps> BackgroundColor;
  PropsRef<SettingTitleProps> Title;
  PropsRef<SettingContentProps> Content;
  float ScreenHeightDifference = 0;
  const std::string& GetPrefabPath() const override { return PrefabPath; }
};

// The ready-made navigation row: the caller adds its text, icon and handler.
class SettingDefault {
 public:
  SettingDefault();
  // Each SettingDefault makes its own record, so filling in one row does not change another.
  PropsRef<SettingItemProps> NavigationItem;
};

}  // namespace mavo::ui::v4
