#pragma once
// The game's registries for the dialog kit: the templates, sprites, atlases and texts that the
// kit's settings page and rate-us popup ask for, each module filled from a data asset the game
// ships (loaded by address) before its screen opens. Lookups answer as the kit's default
// registries do; texts are translated when they are put in, so a module shows the language of
// its last fill. Main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Singleton.h"
#include "uikit/Util/IResources.h"

namespace engine {
class PrefabAsset;
}

namespace game {

// One text of a module: `content` is a translation term when `enable_il` is set.
struct LocalizationItem {
  std::string key;
  std::string content;
  bool enable_il = false;

  // The term's translation in the current language ("" when it has none), else `content`.
  std::string GetContent() const;
};

// A text data asset: {"locations": [{"key": …, "content": …, "enable_il": true}, …]}.
struct UIKitLocalizationObject {
  std::optional<std::vector<LocalizationItem>> locations;

  static std::shared_ptr<UIKitLocalizationObject> FromAssetText(std::string_view text);
};

struct ResSpriteAtlasItem {
  std::string key;
  std::shared_ptr<mavo::ui::SpriteAtlas> atlas;
};
struct ResGameObjectItem {
  std::string key;
  mavo::ui::Prefab obj;
  std::shared_ptr<engine::PrefabAsset> asset;  // keeps `obj` alive
};
struct ResSpriteItem {
  std::string key;
  std::shared_ptr<engine::Sprite> sprite;
};

struct ResourceModule {
  std::optional<std::vector<ResSpriteAtlasItem>> spriteAtlasList;
  std::optional<std::vector<ResGameObjectItem>> prefabList;
  std::optional<std::vector<ResSpriteItem>> spriteList;
};

// A resource data asset: {"resource": {"spriteAtlasList": [{"key", "atlas"}], "prefabList": [{"key", "obj"}],
// "spriteList": [{"key", "sprite"}]}}. An atlas is named by its resource path, a template and a sprite by
// catalogue key. An entry that does not load stays empty (the registry logs and skips it).
struct UIKitResourcesObject {
  std::optional<ResourceModule> resource;

  // It loads the entries it names while it decodes.
  static constexpr bool kDecodeOnMainThread = true;
  static std::shared_ptr<UIKitResourcesObject> FromAssetText(std::string_view text);
};

class GameUIKitResource : public mavo::ui::IResources, public engine::Singleton<GameUIKitResource> {
 public:
  static constexpr std::string_view kSettingResources =
      "Assets/GameModules/MavoUIKitImp/ResourceG/setting/UIKit-SettingResources.asset";
  static constexpr std::string_view kRateResources =
      "Assets/GameModules/MavoUIKitImp/ResourceG/rating/UIKit-RateResources.asset";

  using engine::Singleton<GameUIKitResource>::Instance;

  // The game fills its tables itself, asynchronously.
  void CreateResources(mavo::ui::MavoModuleType) override {}
  void RemoveResources(mavo::ui::MavoModuleType module) override;
  // An empty template, sprite or atlas is logged and not stored.
  void SetPrefab(mavo::ui::MavoModuleType module, std::string_view key, mavo::ui::Prefab prefab) override;
  mavo::ui::Prefab GetPrefab(mavo::ui::MavoModuleType module, std::string_view key) override;
  void SetSprite(mavo::ui::MavoModuleType module, std::string_view key, std::shared_ptr<engine::Sprite> sprite) override;
  // An empty key is no key: nothing, silently.
  std::shared_ptr<engine::Sprite> GetSprite(mavo::ui::MavoModuleType module, std::string_view key) override;
  void SetSpriteAtlas(mavo::ui::MavoModuleType module, std::string_view key,
                      std::shared_ptr<mavo::ui::SpriteAtlas> atlas) override;
  std::shared_ptr<mavo::ui::SpriteAtlas> GetSpriteAtlas(mavo::ui::MavoModuleType module, std::string_view key) override;
  // Not supported: throw std::logic_error.
  mavo::ui::Prefab GetPrefabV2(const std::string* path) override;
  std::shared_ptr<engine::Sprite> GetSpriteV2(const std::string* atlasPath, const std::string* spriteName) override;

  void RemovePrefab(mavo::ui::MavoModuleType module) { _prefabDic.erase(module); }
  void RemoveSprite(mavo::ui::MavoModuleType module) { _spriteDic.erase(module); }
  void RemoveSpriteAtlas(mavo::ui::MavoModuleType module) { _spriteAtlasDic.erase(module); }

  // Setting and Rating load their asset and fill the module (entries replaced key by key); other modules
  // complete at once. A load failure fails the task with the loader's error and stores nothing.
  engine::Task<void> AsyncCreateResources(mavo::ui::MavoModuleType module);
  engine::Task<void> CreateSettingResources();
  engine::Task<void> CreateRatingResources();
  // Atlases, then templates, then sprites, each list in order; nothing for a missing asset or resource.
  void SetUIKitResourcesObject(mavo::ui::MavoModuleType module, const std::shared_ptr<UIKitResourcesObject>& asset);

 private:
  template <class V>
  using Table = std::map<mavo::ui::MavoModuleType, std::map<std::string, V, std::less<>>>;

  Table<mavo::ui::Prefab> _prefabDic;
  Table<std::shared_ptr<engine::Sprite>> _spriteDic;
  Table<std::shared_ptr<mavo::ui::SpriteAtlas>> _spriteAtlasDic;
  // The last asset of each module: its templates live as long as it does.
  std::map<mavo::ui::MavoModuleType, std::shared_ptr<UIKitResourcesObject>> _assets;
};

class GameUIKitLocalization : public mavo::ui::ILocalization, public engine::Singleton<GameUIKitLocalization> {
 public:
  static constexpr std::string_view kSettingLocalization =
      "Assets/GameModules/MavoUIKitImp/ResourceG/setting/UIKit-SettingLocalization.asset";
  static constexpr std::string_view kRateLocalization =
      "Assets/GameModules/MavoUIKitImp/ResourceG/rating/UIKit-RateLocalization.asset";

  using engine::Singleton<GameUIKitLocalization>::Instance;

  void CreateLocalization(mavo::ui::MavoModuleType) override {}
  void RemoveLocalization(mavo::ui::MavoModuleType module) override { _contentDic.erase(module); }
  void SetContent(mavo::ui::MavoModuleType module, std::string_view key, std::string content) override;
  // A module never filled answers nothing silently; a key it lacks logs the kit's line.
  std::optional<std::string> GetContent(mavo::ui::MavoModuleType module, std::string_view key) override;
  // Not supported: throws std::logic_error.
  std::string GetContentV2(std::string_view text) override;

  // Setting and Rating load their asset and fill the module; other modules complete at once.
  engine::Task<void> AsyncCreateLocalization(mavo::ui::MavoModuleType module);
  engine::Task<void> CreateSettingLocalization();
  engine::Task<void> CreateRatingLocalization();
  void SetUIKitLocationObject(mavo::ui::MavoModuleType module, const std::shared_ptr<UIKitLocalizationObject>& asset);
  // Setting only, once its asset is loaded: every text again, in the current language.
  void ChangeLanguageRsSetUIKitLocationObject(mavo::ui::MavoModuleType module);

 private:
  std::map<mavo::ui::MavoModuleType, std::map<std::string, std::string, std::less<>>> _contentDic;
  std::shared_ptr<UIKitLocalizationObject> _localization;
  std::shared_ptr<UIKitLocalizationObject> _rateLocalization;
};

}  // namespace game
