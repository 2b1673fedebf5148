/*
 * Keeps prefabs, sprites, atlases and texts in tables keyed by module and then by name, and fills
 * them with defaults for the Rating and Setting modules. For resources, the atlas is stored first
 * and the sprites are then taken from it by name, so that order has to stay. The plain getters
 * read the tables, while the V2 getters skip them and load straight from a path. Texts live in a
 * separate class with its own create and remove calls, so a module's resources and texts are
 * handled independently.
 */
#include "uikit/Util/DefaultResources.h"

#include <utility>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "uikit/Util/MavoUIKitDefine.h"
#include "uikit/Util/ResourceTable.h"
#include "uikit/Util/SpriteAtlas.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

std::string ModuleName(MavoModuleType module) {
  switch (module) {
    case MavoModuleType::Component: return "Component";
    case MavoModuleType::Setting: return "Setting";
    case MavoModuleType::Rating: return "Rating";
    case MavoModuleType::Dialog: return "Dialog";
    case MavoModuleType::PopUpInfo: return "PopUpInfo";
    case MavoModuleType::Fx: return "Fx";
  }
  // Reached by a value that has no case above, which is then shown as its number. Leaving out a
  // default label lets compilers warn when a new enumerator isn't handled.
  return std::to_string(static_cast<int>(module));
}

// The Prefab is built from the template's own pointer with const cast away; this function makes no
// clone.
Prefab LoadResourcePrefab(std::string_view path) {
  return Prefab(const_cast<engine::GameObject*>(engine::Resources::LoadTemplate(path)));
}

using resource_table::Line;
using resource_table::Lookup;
using resource_table::Store;

void DefaultResources::SetPrefab(MavoModuleType module, std::string_view key, Prefab prefab) {
  // An empty prefab is logged but still passed on to Store; the log line doesn't stop the call.
  if (!prefab) engine::Log::Info(Line("DefaultResources SetPrefab not find prefab", module, key));
  Store(_prefabs, module, key, std::move(prefab));
}

Prefab DefaultResources::GetPrefab(MavoModuleType module, std::string_view key) {
  return Lookup(_prefabs, module, key, "DefaultResources GetPrefab not find prefab");
}

void DefaultResources::SetSprite(MavoModuleType module, std::string_view key, std::shared_ptr<engine::Sprite> sprite) {
  // A null sprite is passed on as well. StoreAtlasSprite relies on this log line to report a
  // sprite it couldn't get.
  if (!sprite) engine::Log::Info(Line("DefaultResources SetSprite not find sprite", module, key));
  Store(_sprites, module, key, std::move(sprite));
}

std::shared_ptr<engine::Sprite> DefaultResources::GetSprite(MavoModuleType module, std::string_view key) {
  return Lookup(_sprites, module, key, "DefaultResources GetSprite not find sprite");
}

void DefaultResources::SetSpriteAtlas(MavoModuleType module, std::string_view key, std::shared_ptr<SpriteAtlas> atlas) {
  // As with prefabs and sprites, a null atlas is reported here and then handed to Store.
  if (!atlas) engine::Log::Info(Line("DefaultResources SetSpriteAtlas not find sprite atlas", module, key));
  Store(_atlases, module, key, std::move(atlas));
}

std::shared_ptr<SpriteAtlas> DefaultResources::GetSpriteAtlas(MavoModuleType module, std::string_view key) {
  return Lookup(_atlases, module, key, "DefaultResources GetSpriteAtlas not find sprite atlas");
}

// Drops the module's entries from all three tables; a module without entries is left as is.
// Sprites and atlases are shared pointers, so those still held elsewhere live on. Texts aren't
// touched, as DefaultLocalization has its own removal.
void DefaultResources::RemoveResources(MavoModuleType module) {
  _prefabs.erase(module);
  _sprites.erase(module);
  _atlases.erase(module);
}

// Takes a resource path, not a table key, so prefabs set through SetPrefab have no effect here.
// Only a null path is logged; a load that finds nothing isn't reported by this method.
Prefab DefaultResources::GetPrefabV2(const std::string* path) {
  if (!path) {
    engine::Log::Info("DefaultResources GetPrefabV2 not find prefab ");
    return {};
  }
  return LoadResourcePrefab(*path);
}

// Both names are checked before the atlas is loaded, so an incomplete request costs no load. An
// atlas stored with SetSpriteAtlas isn't consulted.
std::shared_ptr<engine::Sprite> DefaultResources::GetSpriteV2(const std::string* atlasPath, const std::string* spriteName) {
  if (!atlasPath) {
    engine::Log::Info("DefaultResources GetSpriteV2 not find atlas ");
    return nullptr;
  }
  if (!spriteName) {
    engine::Log::Info("DefaultResources GetSpriteV2 not find sprite ");
    return nullptr;
  }
  auto atlas = SpriteAtlas::Load(*atlasPath);
  if (!atlas) {
    engine::Log::Info("DefaultResources GetSpriteV2 not find atlas " + *atlasPath);
    return nullptr;
  }
  // The result is returned as it comes, so a name the atlas doesn't have isn't logged here, unlike
  // in DefaultSpriteLoader.
  return atlas->GetSprite(*spriteName);
}

// Modules other than Rating and Setting have no defaults, and the call does nothing for them.
void DefaultResources::CreateResources(MavoModuleType module) {
  if (module == MavoModuleType::Rating) FillRating();
  else if (module == MavoModuleType::Setting) FillSetting();
}

void DefaultResources::StoreAtlasSprite(MavoModuleType module, std::string_view atlasKey, std::string_view key,
                                        std::string_view name) {
  // Reads the atlas from the table, so it must have been stored under atlasKey beforehand. Without
  // it, each sprite is set as null and logged by SetSprite, which gives one line per key.
  auto atlas = GetSpriteAtlas(module, atlasKey);
  SetSprite(module, key, atlas ? atlas->GetSprite(name) : nullptr);
}

void DefaultResources::FillRating() {
  using D = MavoUIKitDefine;
  constexpr auto m = MavoModuleType::Rating;
  // Has to come before the sprite loop at the end, which looks this atlas up again by the same
  // key.
  SetSpriteAtlas(m, D::UI_RATING_VIEW_ATLAS_PATH_NAME, SpriteAtlas::Load("mavo_ui/rating/atlas/atlas_rating"));
  SetPrefab(m, D::UI_RATING_VIEW_PREFAB_PATH_NAME, LoadResourcePrefab("mavo_ui/rating/prefab/mavo_rating"));
  // Pairs a table key with the sprite's name inside the atlas. Several keys may share one picture,
  // as both input backgrounds do with "panel_bg_mid", and each can still be replaced alone through
  // SetSprite.
  const std::pair<std::string_view, std::string_view> sprites[] = {
      {D::UI_RATING_SPRITE_NAME_STAR_ON, "icon_star"},
      {D::UI_RATING_SPRITE_NAME_STAR_OFF, "icon_star_empty"},
      {D::UI_RATING_SPRITE_NAME_ROOT_IMG, "panel_bg"},
      {D::UI_RATING_SPRITE_NAME_ICON_CLOSE_IMG, "icon_close"},
      {D::UI_RATING_SPRITE_NAME_ICON_THUMB_IMG, "icon_thumb"},
      {D::UI_RATING_SPRITE_NAME_TMP_INPUT_IMG, "panel_bg_mid"},
      {D::UI_RATING_SPRITE_NAME_INPUT_MSG_IMG, "panel_bg_mid"},
      {D::UI_RATING_SPRITE_NAME_BTN_SUBMIT_IMG, "icon_button_bg"},
      {D::UI_RATING_SPRITE_NAME_ICON_HEART_IMG, "icon_heart"},
      {D::UI_RATING_SPRITE_NAME_BTN_OK_IMG, "icon_button_bg"},
  };
  for (const auto& [key, name] : sprites) StoreAtlasSprite(m, D::UI_RATING_VIEW_ATLAS_PATH_NAME, key, name);
}

void DefaultResources::FillSetting() {
  using D = MavoUIKitDefine;
  constexpr auto m = MavoModuleType::Setting;
  // Stored first for the same reason as in FillRating: the sprite loop below fetches it from the
  // table.
  SetSpriteAtlas(m, D::UI_SETTING_VIEW_ATLAS_PATH_NAME, SpriteAtlas::Load("mavo_ui/settings/atlas/mavo_ui_settings"));
  // Pairs a table key with a full resource path, whereas the sprite list below holds names within
  // the atlas.
  const std::pair<std::string_view, std::string_view> prefabs[] = {
      {D::UI_SETTING_VIEW_PREFAB_PATH_NAME, "mavo_ui/settings/prefab/mavo_settings"},
      {D::UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_spliter"},
      {D::UI_SETTING_VIEW_GROUP_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_group"},
      {D::UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_item"},
      {D::UI_SETTING_VIEW_FILLER_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_filler"},
      {D::UI_SETTING_VIEW_SCROLLVIEW_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_scrollview"},
      {D::UI_SETTING_VIEW_TITLE_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_title"},
      {D::UI_SETTING_VIEW_TOGGLE_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_toggle"},
      {D::UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_version"},
      {D::UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME, "mavo_ui/settings/item/mavo_settings_group_filler"},
  };
  for (const auto& [key, path] : prefabs) SetPrefab(m, key, LoadResourcePrefab(path));
  // Read once per fill and baked into the stored sprites, so a later change of device type shows
  // only after the module is filled again.
  const bool pad = UIUtils::GetDeviceType() == DeviceType::Pad;
  // A Pad gets separate top, middle and bottom backgrounds; other devices use "panel_bg_simple"
  // for all three. The keys exist either way, so code that reads them needs no device check.
  const std::pair<std::string_view, std::string_view> sprites[] = {
      {D::UI_SETTING_SPRITE_NAME_MESSAGE, "Message"},
      {D::UI_SETTING_SPRITE_NAME_ARROW, "ic_arrow"},
      {D::UI_SETTING_SPRITE_NAME_PANEL_BG_WHITE, "white"},
      {D::UI_SETTING_SPRITE_NAME_PANEL_BG_SIMPLE, "panel_bg_simple"},
      {D::UI_SETTING_SPRITE_NAME_PANEL_BG_TOP, pad ? "panel_bg_top" : "panel_bg_simple"},
      {D::UI_SETTING_SPRITE_NAME_PANEL_BG_MIDDLE, pad ? "panel_bg_middle" : "panel_bg_simple"},
      {D::UI_SETTING_SPRITE_NAME_PANEL_BG_BOTTOM, pad ? "panel_bg_bottom" : "panel_bg_simple"},
      {D::UI_SETTING_SPRITE_NAME_ARROW_BACK, "ic_arrow_back"},
      {D::UI_SETTING_SPRITE_NAME_SOUNDS, "Sounds"},
      {D::UI_SETTING_SPRITE_NAME_MUSIC, "Music"},
      {D::UI_SETTING_SPRITE_NAME_SWITCH_ON, "ic_switch_on"},
      {D::UI_SETTING_SPRITE_NAME_SWITCH_OFF, "ic_switch_off"},
      {D::UI_SETTING_SPRITE_NAME_SWITCH_SHOCK, "Shock"},
      {D::UI_SETTING_SPRITE_NAME_TITLE_BG, "pic_tittle_bg"},
      {D::UI_SETTING_SPRITE_NAME_ROOT_BG, "pic_root_bg"},
      {D::UI_SETTING_SPRITE_NAME_VERSION_BG, "pic_version_bg"},
      {D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG, "pic_group_filler_line_bg"},
      {D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_BG, "pic_group_filler_bg"},
      {D::UI_SETTING_SPRITE_NAME_GROUP_BG, "panel_bg_simple"},
  };
  for (const auto& [key, name] : sprites) StoreAtlasSprite(m, D::UI_SETTING_VIEW_ATLAS_PATH_NAME, key, name);
}

// Unlike the resource setters, this one checks nothing, so an empty text is passed on without a
// log line.
void DefaultLocalization::SetContent(MavoModuleType module, std::string_view key, std::string content) {
  Store(_contents, module, key, std::move(content));
}

// Returns a copy, so later changes to the table don't reach the caller. A stored empty text comes
// back as a value, which keeps it distinct from nullopt for a missing one.
std::optional<std::string> DefaultLocalization::GetContent(MavoModuleType module, std::string_view key) {
  auto outer = _contents.find(module);
  // A module with no texts at all gives nullopt silently; only a missing key within a known module
  // is logged.
  if (outer == _contents.end()) return std::nullopt;
  auto it = outer->second.find(key);
  if (it == outer->second.end()) {
    engine::Log::Info(Line("DefaultLocalization GetContent not find key", module, key));
    return std::nullopt;
  }
  return it->second;
}

void DefaultLocalization::RemoveLocalization(MavoModuleType module) { _contents.erase(module); }

// Fills in the English default texts for Setting or Rating; other modules get none. It doesn't
// depend on CreateResources, so the two may run in either order.
void DefaultLocalization::CreateLocalization(MavoModuleType module) {
  using D = MavoUIKitDefine;
  if (module == MavoModuleType::Setting) {
    // The version entry is a fixed text like the others, not read from the running application, so
    // a real version number has to be set by the caller.
    const std::pair<std::string_view, const char*> texts[] = {
        {D::UI_SETTING_CONTENT_SETTINGS, "Settings"},
        {D::UI_SETTING_CONTENT_CONTACTUS, "Contact Us"},
        {D::UI_SETTING_CONTENT_INFORMATION, "INFORMATION"},
        {D::UI_SETTING_CONTENT_PREFERENCE, "PREFERENCE"},
        {D::UI_SETTING_CONTENT_SOUND_EFFECT, "Sound Effect"},
        {D::UI_SETTING_CONTENT_MUSIC, "Music"},
        {D::UI_SETTING_CONTENT_SOUND_VIBRATION, "Vibration"},
        {D::UI_VERSION_CONTENT_VERSION, "1.0.0"},
        {D::UI_VERSION_CONTENT_PRIVACY, "Privacy Policy"},
        {D::UI_VERSION_CONTENT_TERMS, "Terms of Service"},
    };
    for (const auto& [key, text] : texts) SetContent(module, key, text);
  } else if (module == MavoModuleType::Rating) {
    // The "\n" in the info texts is a line break within the message, so a replacement text has to
    // bring its own.
    const std::pair<std::string_view, const char*> texts[] = {
        {D::UI_RATING_CONTENT_TITLE, "How would you rate us?"},
        {D::UI_RATING_CONTENT_LOW_STAR_TITLE, "Sorry to hear that"},
        {D::UI_RATING_CONTENT_LOW_STAR_INFO, "Please tell us what\u2019s wrong.\nIt will help us make the game better!"},
        {D::UI_RATING_CONTENT_FOUR_STAR_TITLE, "Thank you"},
        {D::UI_RATING_CONTENT_FOUR_STAR_INFO, "Please leave your opinion .\n It will help us make the game better!"},
        {D::UI_RATING_CONTENT_PLACEHOLDER, "Write a comment"},
        {D::UI_RATING_CONTENT_SUBMIT, "Submit"},
        {D::UI_RATING_CONTENT_THANKS_TITLE, "Thank you"},
        {D::UI_RATING_CONTENT_THANKS_INFO, "Your support really means a lot."},
        {D::UI_RATING_CONTENT_OK, "OK"},
    };
    for (const auto& [key, text] : texts) SetContent(module, key, text);
  }
}

}  // namespace mavo::ui
