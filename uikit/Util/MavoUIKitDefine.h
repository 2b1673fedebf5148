/*
 * Supplies compile-time strings for the module-and-key registries declared in IResources.h.
 * Whoever stores an entry and whoever reads it must use the same constant and the same module,
 * since the tables match the whole key exactly. A wrong key still compiles and shows up only at
 * run time as a miss. The constants carry no type or module of their own: whether one names a
 * prefab, a sprite, an atlas or a text depends on the getter it is passed to.
 */
#pragma once
// The registry keys of the kit. Every key is its own name, except the two resource-folder paths.
#include <string_view>

namespace mavo::ui {

// Static constexpr members are implicitly inline since C++17, so this header can be included in
// many sources without a separate definition. Each view points at a string literal and stays valid
// for the whole run. GetPrefabV2 and GetSpriteV2 take const std::string*, so a constant has to be
// copied into a std::string before it can go there.
struct MavoUIKitDefine {
  // Dialog module (reserved)
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_PATH_NAME = "mavo_ui/dialog/prefab/mavo_dialog";
  // Despite the PATH_NAME ending, the value is a key and not a folder path. Given to
  // SpriteAtlas::Load, it would be taken literally as the path of a manifest.
  static constexpr std::string_view UI_DIALOGS_VIEW_ATLAS_PATH_NAME = "UI_DIALOGS_VIEW_ATLAS_PATH_NAME";
  // The word PREFAB inside a key does not select the prefab table; the kind of entry is decided by
  // the setter and getter that are called with it.
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_TITLE_TEXT = "UI_DIALOGS_VIEW_PREFAB_TITLE_TEXT";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_INFO_TEXT = "UI_DIALOGS_VIEW_PREFAB_INFO_TEXT";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_SECONDARY_BUTTON = "UI_DIALOGS_VIEW_PREFAB_SECONDARY_BUTTON";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_GAP = "UI_DIALOGS_VIEW_PREFAB_GAP";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_SIMPLE_BODY = "UI_DIALOGS_VIEW_PREFAB_SIMPLE_BODY";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_SIMPLE_BUTTON = "UI_DIALOGS_VIEW_PREFAB_SIMPLE_BUTTON";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_DOUBLE_BUTTON = "UI_DIALOGS_VIEW_PREFAB_DOUBLE_BUTTON";
  static constexpr std::string_view UI_DIALOGS_VIEW_PREFAB_CUSTOM_BUTTON = "UI_DIALOGS_VIEW_PREFAB_CUSTOM_BUTTON";
  // The SPRITE_NAME keys are registry keys, not the names inside an atlas manifest.
  // SpriteAtlas::GetSprite searches by manifest name, so passing this constant there finds a
  // sprite only if the manifest uses the very same text.
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_SIMPLE_BUTTON = "UI_DIALOGS_SPRITE_NAME_SIMPLE_BUTTON";
  // Matching is exact, so this key and the one without _S3 are separate entries. A miss on one
  // does not fall back to the other.
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_SIMPLE_BUTTON_S3 = "UI_DIALOGS_SPRITE_NAME_SIMPLE_BUTTON_S3";
  // Left and right are stored apart; to give both sides the same picture, the sprite has to be
  // registered under both keys.
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_DOUBLE_BUTTON_LEFT = "UI_DIALOGS_SPRITE_NAME_DOUBLE_BUTTON_LEFT";
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_DOUBLE_BUTTON_RIGHT = "UI_DIALOGS_SPRITE_NAME_DOUBLE_BUTTON_RIGHT";
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_CUSTOM_BTN_ACTION_IMG = "UI_DIALOGS_SPRITE_NAME_CUSTOM_BTN_ACTION_IMG";
  static constexpr std::string_view UI_DIALOGS_SPRITE_NAME_CUSTOM_BTN_CURRENCY_IMG = "UI_DIALOGS_SPRITE_NAME_CUSTOM_BTN_CURRENCY_IMG";
  // Rating module
  static constexpr std::string_view UI_RATING_VIEW_PREFAB_PATH_NAME = "UI_RATING_VIEW_PREFAB_PATH_NAME";
  // An atlas and a prefab may share a module without clashing, because DefaultResources keeps a
  // table for each kind of asset. Asking for this key through GetPrefab would search the wrong
  // table.
  static constexpr std::string_view UI_RATING_VIEW_ATLAS_PATH_NAME = "UI_RATING_VIEW_ATLAS_PATH_NAME";
  // This is a complete key as well as the beginning of the longer ones below. The tables never
  // match by prefix, so storing a sprite here provides nothing for the keys that extend it.
  static constexpr std::string_view UI_RATING_SPRITE_NAME = "UI_RATING_SPRITE_NAME";
  // The on and off pictures are independent entries, and replacing one leaves the other as it was.
  static constexpr std::string_view UI_RATING_SPRITE_NAME_STAR_ON = "UI_RATING_SPRITE_NAME_STAR_ON";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_STAR_OFF = "UI_RATING_SPRITE_NAME_STAR_OFF";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BACKGROUND_IMG = "UI_RATING_SPRITE_NAME_BACKGROUND_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ROOT_IMG = "UI_RATING_SPRITE_NAME_ROOT_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ICON_CLOSE_IMG = "UI_RATING_SPRITE_NAME_ICON_CLOSE_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ICON_THUMB_IMG = "UI_RATING_SPRITE_NAME_ICON_THUMB_IMG";
  // The CHILD_IMG key is looked up by itself; a sprite set for the key without CHILD does not
  // reach it.
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ICON_THUMB_CHILD_IMG = "UI_RATING_SPRITE_NAME_ICON_THUMB_CHILD_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_TMP_INPUT_IMG = "UI_RATING_SPRITE_NAME_TMP_INPUT_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_INPUT_MSG_IMG = "UI_RATING_SPRITE_NAME_INPUT_MSG_IMG";
  // The plain, BG and OUTLINE keys are three separate sprites, so a new look for this button may
  // need all three registered again.
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_SUBMIT_IMG = "UI_RATING_SPRITE_NAME_BTN_SUBMIT_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_SUBMIT_BG_IMG = "UI_RATING_SPRITE_NAME_BTN_SUBMIT_BG_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_SUBMIT_OUTLINE_IMG = "UI_RATING_SPRITE_NAME_BTN_SUBMIT_OUTLINE_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ICON_HEART_IMG = "UI_RATING_SPRITE_NAME_ICON_HEART_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_ICON_HEART_CHILD_IMG = "UI_RATING_SPRITE_NAME_ICON_HEART_CHILD_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_OK_IMG = "UI_RATING_SPRITE_NAME_BTN_OK_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_OK_BG_IMG = "UI_RATING_SPRITE_NAME_BTN_OK_BG_IMG";
  static constexpr std::string_view UI_RATING_SPRITE_NAME_BTN_OK_OUTLINE_IMG = "UI_RATING_SPRITE_NAME_BTN_OK_OUTLINE_IMG";
  // The CONTENT keys are meant for ILocalization rather than IResources. There an unknown key
  // gives an empty optional, which a caller can tell apart from a text that was stored as an empty
  // string.
  static constexpr std::string_view UI_RATING_CONTENT_TITLE = "UI_RATING_CONTENT_TITLE";
  // Title and info are separate texts, and so are the low-star and four-star variants. Overriding
  // one wording therefore leaves the other three unchanged.
  static constexpr std::string_view UI_RATING_CONTENT_LOW_STAR_TITLE = "UI_RATING_CONTENT_LOW_STAR_TITLE";
  static constexpr std::string_view UI_RATING_CONTENT_LOW_STAR_INFO = "UI_RATING_CONTENT_LOW_STAR_INFO";
  static constexpr std::string_view UI_RATING_CONTENT_FOUR_STAR_TITLE = "UI_RATING_CONTENT_FOUR_STAR_TITLE";
  static constexpr std::string_view UI_RATING_CONTENT_FOUR_STAR_INFO = "UI_RATING_CONTENT_FOUR_STAR_INFO";
  static constexpr std::string_view UI_RATING_CONTENT_PLACEHOLDER = "UI_RATING_CONTENT_PLACEHOLDER";
  static constexpr std::string_view UI_RATING_CONTENT_SUBMIT = "UI_RATING_CONTENT_SUBMIT";
  static constexpr std::string_view UI_RATING_CONTENT_THANKS_TITLE = "UI_RATING_CONTENT_THANKS_TITLE";
  static constexpr std::string_view UI_RATING_CONTENT_THANKS_INFO = "UI_RATING_CONTENT_THANKS_INFO";
  static constexpr std::string_view UI_RATING_CONTENT_OK = "UI_RATING_CONTENT_OK";
  // Root canvas
  static constexpr std::string_view UI_ROOT_VIEW_PREFAB_PATH_NAME = "mavo_ui/root/prefab/mavo_uiroot";
  // Setting module
  static constexpr std::string_view UI_SETTING_VIEW_PREFAB_PATH_NAME = "UI_SETTING_VIEW_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_ATLAS_PATH_NAME = "UI_SETTING_VIEW_ATLAS_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_FILLER_PREFAB_PATH_NAME = "UI_SETTING_VIEW_FILLER_PREFAB_PATH_NAME";
  // The filler and the group filler differ only by the GROUP part of the key, so a mix-up compiles
  // and simply fetches the other entry.
  static constexpr std::string_view UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME = "UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME = "UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_SCROLLVIEW_PREFAB_PATH_NAME = "UI_SETTING_VIEW_SCROLLVIEW_PREFAB_PATH_NAME";
  // The spelling SPLITER is part of the stored key. Code that writes the key as a literal instead
  // of using this constant has to spell it the same way.
  static constexpr std::string_view UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME = "UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME = "UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME = "UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME = "UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME";
  static constexpr std::string_view UI_SETTING_VIEW_GROUP_PREFAB_PATH_NAME = "UI_SETTING_VIEW_GROUP_PREFAB_PATH_NAME";
  // Texts of this section are looked up under whichever module the caller passes; the SETTING
  // prefix in the key does not choose the module.
  static constexpr std::string_view UI_SETTING_CONTENT_SETTINGS = "UI_SETTING_CONTENT_SETTINGS";
  static constexpr std::string_view UI_SETTING_CONTENT_CONTACTUS = "UI_SETTING_CONTENT_CONTACTUS";
  static constexpr std::string_view UI_SETTING_CONTENT_INFORMATION = "UI_SETTING_CONTENT_INFORMATION";
  static constexpr std::string_view UI_SETTING_CONTENT_PREFERENCE = "UI_SETTING_CONTENT_PREFERENCE";
  static constexpr std::string_view UI_SETTING_CONTENT_SOUND_EFFECT = "UI_SETTING_CONTENT_SOUND_EFFECT";
  static constexpr std::string_view UI_SETTING_CONTENT_MUSIC = "UI_SETTING_CONTENT_MUSIC";
  static constexpr std::string_view UI_SETTING_CONTENT_SOUND_VIBRATION = "UI_SETTING_CONTENT_SOUND_VIBRATION";
  // These three keys start with UI_VERSION although they stand in the setting section, so a search
  // for UI_SETTING_CONTENT does not find them.
  static constexpr std::string_view UI_VERSION_CONTENT_PRIVACY = "UI_VERSION_CONTENT_PRIVACY";
  static constexpr std::string_view UI_VERSION_CONTENT_TERMS = "UI_VERSION_CONTENT_TERMS";
  static constexpr std::string_view UI_VERSION_CONTENT_VERSION = "UI_VERSION_CONTENT_VERSION";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_SETTING = "UI_SETTING_SPRITE_NAME_SETTING";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_MESSAGE = "UI_SETTING_SPRITE_NAME_MESSAGE";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_SOUNDS = "UI_SETTING_SPRITE_NAME_SOUNDS";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_MUSIC = "UI_SETTING_SPRITE_NAME_MUSIC";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_ARROW_BACK = "UI_SETTING_SPRITE_NAME_ARROW_BACK";
  // Not a default for ARROW_BACK: the two arrows are stored and missed independently.
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_ARROW = "UI_SETTING_SPRITE_NAME_ARROW";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_SWITCH_ON = "UI_SETTING_SPRITE_NAME_SWITCH_ON";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_SWITCH_OFF = "UI_SETTING_SPRITE_NAME_SWITCH_OFF";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_SWITCH_SHOCK = "UI_SETTING_SPRITE_NAME_SWITCH_SHOCK";
  // The panel backgrounds are separate sprites, with no fallback from TOP, MIDDLE or BOTTOM to
  // SIMPLE or WHITE. A theme that sets only some of them leaves the rest as they were.
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_PANEL_BG_WHITE = "UI_SETTING_SPRITE_NAME_PANEL_BG_WHITE";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_PANEL_BG_SIMPLE = "UI_SETTING_SPRITE_NAME_PANEL_BG_SIMPLE";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_PANEL_BG_TOP = "UI_SETTING_SPRITE_NAME_PANEL_BG_TOP";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_PANEL_BG_MIDDLE = "UI_SETTING_SPRITE_NAME_PANEL_BG_MIDDLE";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_PANEL_BG_BOTTOM = "UI_SETTING_SPRITE_NAME_PANEL_BG_BOTTOM";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_TITLE_BG = "UI_SETTING_SPRITE_NAME_TITLE_BG";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_ROOT_BG = "UI_SETTING_SPRITE_NAME_ROOT_BG";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_VERSION_BG = "UI_SETTING_SPRITE_NAME_VERSION_BG";
  // GROUP_FILLER_LINE_BG, GROUP_FILLER_BG and GROUP_BG are near-identical names for three entries;
  // check the whole name when changing one.
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG = "UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_GROUP_FILLER_BG = "UI_SETTING_SPRITE_NAME_GROUP_FILLER_BG";
  static constexpr std::string_view UI_SETTING_SPRITE_NAME_GROUP_BG = "UI_SETTING_SPRITE_NAME_GROUP_BG";
};

}  // namespace mavo::ui
