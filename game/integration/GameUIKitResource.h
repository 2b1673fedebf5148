#pragma once
// The game's registries for the dialog kit: its own assets and texts under each module's keys,
// filled before a kit screen opens. Lookups answer as the kit's default registries do.
#include <string>

#include "engine/core/Task.h"
#include "uikit/Util/DefaultResources.h"

namespace game {

class GameUIKitResource : public mavo::ui::DefaultResources {
 public:
  static GameUIKitResource& Instance();

  // Fills the module's tables from the game's resource list; modules without one get nothing.
  engine::Task<void> AsyncCreateResources(mavo::ui::MavoModuleType module);
  // The game fills its tables ahead of time.
  void CreateResources(mavo::ui::MavoModuleType) override {}
  // Not offered by the game: throws std::logic_error.
  mavo::ui::Prefab GetPrefabV2(const std::string* path) override;
  std::shared_ptr<engine::Sprite> GetSpriteV2(const std::string* atlasPath, const std::string* spriteName) override;

  // The game's resource list of a module, or empty for modules without one.
  static std::string ResourceListKey(mavo::ui::MavoModuleType module);
};

class GameUIKitLocalization : public mavo::ui::DefaultLocalization {
 public:
  static GameUIKitLocalization& Instance();

  engine::Task<void> AsyncCreateLocalization(mavo::ui::MavoModuleType module);
  // Re-reads the settings page's texts in the current language.
  void ChangeLanguageRsSetUIKitLocationObject();
  void CreateLocalization(mavo::ui::MavoModuleType) override {}
  // Not offered by the game: throws std::logic_error.
  std::string GetContentV2(std::string_view text) override;

  static std::string TextListKey(mavo::ui::MavoModuleType module);
};

}  // namespace game
