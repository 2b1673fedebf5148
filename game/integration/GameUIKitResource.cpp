#include "game/integration/GameUIKitResource.h"

#include <stdexcept>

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
  // The game's resource lists are not packaged yet: nothing is stored, so lookups miss with their log line.
  (void)module;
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
  // The game's text lists are not packaged yet: nothing is stored.
  (void)module;
  return engine::CompletedTask();
}

std::string GameUIKitLocalization::GetContentV2(std::string_view) {
  throw std::logic_error("GameUIKitLocalization::GetContentV2 is not implemented");
}

}  // namespace game
