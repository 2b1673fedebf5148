#include "game/integration/GameUIKitResource.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "game/foundation/ILTranslate.h"
#include "uikit/Util/MavoUIKitDefine.h"

namespace game {

using mavo::ui::MavoModuleType;

GameUIKitResource& GameUIKitResource::Instance() {
  static GameUIKitResource instance;
  return instance;
}

std::string GameUIKitResource::ResourceListKey(MavoModuleType module) {
  switch (module) {
    case MavoModuleType::Setting: return "Assets/GameModules/MavoUIKitImp/ResourceG/setting/UIKit-SettingResources.asset";
    case MavoModuleType::Rating: return "Assets/GameModules/MavoUIKitImp/ResourceG/rating/UIKit-RateResources.asset";
    default: return {};
  }
}

engine::Task<void> GameUIKitResource::AsyncCreateResources(MavoModuleType module) {
  // The game's own lists are not drawn yet: the game's keys name the kit's templates and sprites.
  using D = mavo::ui::MavoUIKitDefine;
  DefaultResources::CreateResources(module);
  if (module != MavoModuleType::Setting) return engine::CompletedTask();
  constexpr auto m = MavoModuleType::Setting;
  const std::pair<std::string_view, std::string_view> prefabs[] = {
      {"m_UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME", D::UI_SETTING_VIEW_SPLITER_PREFAB_PATH_NAME},
      {"m_UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME", D::UI_SETTING_VIEW_GROUP_FILLER_PREFAB_PATH_NAME},
      {"m_UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME", D::UI_SETTING_VIEW_VERSION_PREFAB_PATH_NAME},
      {"EditorItem", D::UI_SETTING_VIEW_ITEM_PREFAB_PATH_NAME},
  };
  for (const auto& [key, kit] : prefabs) SetPrefab(m, key, GetPrefab(m, kit));
  const std::pair<std::string_view, std::string_view> sprites[] = {
      {"Set_ic_audio", D::UI_SETTING_SPRITE_NAME_SOUNDS},
      {"Set_ic_music", D::UI_SETTING_SPRITE_NAME_MUSIC},
      {"Set_ic_vibration", D::UI_SETTING_SPRITE_NAME_SWITCH_SHOCK},
      {"Set_switch_on", D::UI_SETTING_SPRITE_NAME_SWITCH_ON},
      {"Set_switch_off", D::UI_SETTING_SPRITE_NAME_SWITCH_OFF},
      {"Set_plate_top", D::UI_SETTING_SPRITE_NAME_PANEL_BG_TOP},
      {"Set_plate_center", D::UI_SETTING_SPRITE_NAME_PANEL_BG_MIDDLE},
      {"Set_plate_bom", D::UI_SETTING_SPRITE_NAME_PANEL_BG_BOTTOM},
      {"Set_line", D::UI_SETTING_SPRITE_NAME_GROUP_FILLER_LINE_BG},
      {"Set_ic_progress", D::UI_SETTING_SPRITE_NAME_MESSAGE},
      {"set_ic_contact", D::UI_SETTING_SPRITE_NAME_MESSAGE},
      {"Set_ic_translate", D::UI_SETTING_SPRITE_NAME_MESSAGE},
      {"Set_ic_arrow", D::UI_SETTING_SPRITE_NAME_ARROW},
      {"Common_ic_back", D::UI_SETTING_SPRITE_NAME_ARROW_BACK},
      {"Set_bg_tit", D::UI_SETTING_SPRITE_NAME_TITLE_BG},
  };
  for (const auto& [key, kit] : sprites) SetSprite(m, key, GetSprite(m, kit));
  return engine::CompletedTask();
}

mavo::ui::Prefab GameUIKitResource::GetPrefabV2(const std::string*) {
  throw std::logic_error("GameUIKitResource::GetPrefabV2 is not implemented");
}

std::shared_ptr<engine::Sprite> GameUIKitResource::GetSpriteV2(const std::string*, const std::string*) {
  throw std::logic_error("GameUIKitResource::GetSpriteV2 is not implemented");
}

GameUIKitLocalization& GameUIKitLocalization::Instance() {
  static GameUIKitLocalization instance;
  return instance;
}

std::string GameUIKitLocalization::TextListKey(MavoModuleType module) {
  switch (module) {
    case MavoModuleType::Setting: return "Assets/GameModules/MavoUIKitImp/ResourceG/setting/UIKit-SettingLocalization.asset";
    case MavoModuleType::Rating: return "Assets/GameModules/MavoUIKitImp/ResourceG/rating/UIKit-RateLocalization.asset";
    default: return {};
  }
}

engine::Task<void> GameUIKitLocalization::AsyncCreateLocalization(MavoModuleType module) {
  if (module == MavoModuleType::Setting) {
    ChangeLanguageRsSetUIKitLocationObject();
  } else if (module == MavoModuleType::Rating) {
    // The popup is built anew each time it opens: its texts are read in the language of that moment.
    using D = mavo::ui::MavoUIKitDefine;
    const std::pair<std::string_view, std::string_view> texts[] = {
        {D::UI_RATING_CONTENT_TITLE, "rate_title"},
        {D::UI_RATING_CONTENT_LOW_STAR_TITLE, "rate_low_star_title"},
        {D::UI_RATING_CONTENT_LOW_STAR_INFO, "rate_low_star_info"},
        {D::UI_RATING_CONTENT_FOUR_STAR_TITLE, "rate_four_star_title"},
        {D::UI_RATING_CONTENT_FOUR_STAR_INFO, "rate_four_star_info"},
        {D::UI_RATING_CONTENT_PLACEHOLDER, "rate_placeholder"},
        {D::UI_RATING_CONTENT_SUBMIT, "rate_submit"},
        {D::UI_RATING_CONTENT_THANKS_TITLE, "rate_thanks_title"},
        {D::UI_RATING_CONTENT_THANKS_INFO, "rate_thanks_info"},
        {D::UI_RATING_CONTENT_OK, "ui_ok"},
    };
    for (const auto& [key, term] : texts) SetContent(module, key, ILTranslate::Translate(term));
  } else {
    DefaultLocalization::CreateLocalization(module);
  }
  return engine::CompletedTask();
}

void GameUIKitLocalization::ChangeLanguageRsSetUIKitLocationObject() {
  // The settings page's keys are the game's term keys, read in the current language.
  static constexpr std::string_view kTerms[] = {"settings",  "preference",       "information", "audio",
                                                "music",     "vibration",        "restore_progress",
                                                "contact_us", "translate",       "link_policy", "link_service"};
  for (std::string_view key : kTerms) SetContent(MavoModuleType::Setting, key, ILTranslate::Translate(key));
}

std::string GameUIKitLocalization::GetContentV2(std::string_view) {
  throw std::logic_error("GameUIKitLocalization::GetContentV2 is not implemented");
}

}  // namespace game
