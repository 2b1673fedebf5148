#pragma once
// The kit's two registries, keyed by module and key: assets (templates, sprites, atlases)
// and texts. A miss is never an error: the screens show an empty image or text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "uikit/Common/UIEnum.h"

namespace engine {
class Sprite;
}

namespace mavo::ui {

class SpriteAtlas;

// A template held by reference; empty reads as "none".
using Prefab = engine::Ref<engine::GameObject>;

class IResources {
 public:
  virtual ~IResources() = default;
  virtual void CreateResources(MavoModuleType module) = 0;
  virtual void RemoveResources(MavoModuleType module) = 0;
  virtual void SetPrefab(MavoModuleType module, std::string_view key, Prefab prefab) = 0;
  virtual Prefab GetPrefab(MavoModuleType module, std::string_view key) = 0;
  virtual void SetSprite(MavoModuleType module, std::string_view key, std::shared_ptr<engine::Sprite> sprite) = 0;
  virtual std::shared_ptr<engine::Sprite> GetSprite(MavoModuleType module, std::string_view key) = 0;
  virtual void SetSpriteAtlas(MavoModuleType module, std::string_view key, std::shared_ptr<SpriteAtlas> atlas) = 0;
  virtual std::shared_ptr<SpriteAtlas> GetSpriteAtlas(MavoModuleType module, std::string_view key) = 0;
  // Bypass the tables: by resource path.
  virtual Prefab GetPrefabV2(const std::string* path) = 0;
  virtual std::shared_ptr<engine::Sprite> GetSpriteV2(const std::string* atlasPath, const std::string* spriteName) = 0;
};

class ILocalization {
 public:
  virtual ~ILocalization() = default;
  virtual void CreateLocalization(MavoModuleType module) = 0;
  virtual void RemoveLocalization(MavoModuleType module) = 0;
  virtual void SetContent(MavoModuleType module, std::string_view key, std::string content) = 0;
  // No value: the key is unknown.
  virtual std::optional<std::string> GetContent(MavoModuleType module, std::string_view key) = 0;
  virtual std::string GetContentV2(std::string_view text) = 0;
};

// A template from the application's resource folder, or empty.
Prefab LoadResourcePrefab(std::string_view path);

}  // namespace mavo::ui
