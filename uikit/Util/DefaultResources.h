/*
 * Declares two in-memory stores that map a module to an inner map from key to value. Prefabs,
 * sprites and atlases sit in separate tables, so one key can stand for a different thing in each.
 * The V2 getters take paths or plain text instead of a module and key.
 */
#pragma once
// The kit's built-in registries: the kit's own assets from the resource folder and English
// texts for the settings page and the rate-us popup.
#include <map>
#include <memory>
#include <string>

#include "uikit/Util/IResources.h"

namespace mavo::ui {

class DefaultResources : public IResources {
 public:
  void CreateResources(MavoModuleType module) override;
  void RemoveResources(MavoModuleType module) override;
  void SetPrefab(MavoModuleType module, std::string_view key, Prefab prefab) override;
  Prefab GetPrefab(MavoModuleType module, std::string_view key) override;
  void SetSprite(MavoModuleType module, std::string_view key, std::shared_ptr<engine::Sprite> sprite) override;
  std::shared_ptr<engine::Sprite> GetSprite(MavoModuleType module, std::string_view key) override;
  void SetSpriteAtlas(MavoModuleType module, std::string_view key, std::shared_ptr<SpriteAtlas> atlas) override;
  std::shared_ptr<SpriteAtlas> GetSpriteAtlas(MavoModuleType module, std::string_view key) override;
  Prefab GetPrefabV2(const std::string* path) override;
  std::shared_ptr<engine::Sprite> GetSpriteV2(const std::string* atlasPath, const std::string* spriteName) override;

 private:
  // The two-level shape matters: resource_table::Lookup takes its return type from
  // mapped_type::mapped_type, which for Table<Prefab> is Prefab. The transparent std::less<> lets
  // find() take a string_view without building a std::string.
  template <class V>
  using Table = std::map<MavoModuleType, std::map<std::string, V, std::less<>>>;

  void FillRating();
  void FillSetting();
  void StoreAtlasSprite(MavoModuleType module, std::string_view atlasKey, std::string_view key, std::string_view name);

  Table<Prefab> _prefabs;
  Table<std::shared_ptr<engine::Sprite>> _sprites;
  Table<std::shared_ptr<SpriteAtlas>> _atlases;
};

class DefaultLocalization : public ILocalization {
 public:
  void CreateLocalization(MavoModuleType module) override;
  void RemoveLocalization(MavoModuleType module) override;
  void SetContent(MavoModuleType module, std::string_view key, std::string content) override;
  std::optional<std::string> GetContent(MavoModuleType module, std::string_view key) override;
  // Hands the given text back as a new string, with no lookup in _contents, so it cannot miss.
  std::string GetContentV2(std::string_view text) override { return std::string(text); }

 private:
  std::map<MavoModuleType, std::map<std::string, std::string, std::less<>>> _contents;
};

}  // namespace mavo::ui
