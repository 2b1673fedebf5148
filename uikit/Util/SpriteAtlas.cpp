#include "uikit/Util/SpriteAtlas.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/storage/Json.h"

namespace mavo::ui {

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view path) {
  auto manifest = engine::Resources::Load<engine::TextAsset>(path);
  if (!manifest) return nullptr;
  auto json = engine::ParseJson(manifest->Text());
  if (!json || !json->is_object() || !json->contains("sprites") || !(*json)["sprites"].is_object()) {
    engine::Log::Error("SpriteAtlas: the manifest at '" + std::string(path) + "' has no sprite table");
    return nullptr;
  }
  const std::string pathText(path);
  const std::string folder = pathText.substr(0, pathText.find_last_of('/') == std::string::npos ? 0 : pathText.find_last_of('/') + 1);
  auto atlas = std::make_shared<SpriteAtlas>(pathText.substr(folder.size()));
  for (const auto& [name, file] : (*json)["sprites"].items()) {
    if (!file.is_string()) continue;
    auto sprite = engine::Resources::Load<engine::Sprite>(folder + file.get<std::string>());
    if (sprite) {
      atlas->Add(name, std::move(sprite));
    }
  }
  return atlas;
}

std::shared_ptr<engine::Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : it->second;
}

}  // namespace mavo::ui
