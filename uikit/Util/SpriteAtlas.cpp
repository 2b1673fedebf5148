/*
 * Turns a JSON manifest into a set of sprites, each covering one whole PNG. Load checks the
 * manifest, finds each picture beside it and gets the texture through a cache shared by all
 * atlases. A bad entry is left out while the rest still load, so an atlas can come back with fewer
 * sprites than its manifest lists.
 */
#include "uikit/Util/SpriteAtlas.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Json.h"

namespace mavo::ui {

namespace {
// The atlas pictures, decoded once per process.
std::shared_ptr<engine::Texture> LoadTexture(const std::string& relative) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
  // Held through decoding, so two threads asking for the same picture cannot decode it twice.
  // Failures are not cached, and a later call tries again.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(relative); it != cache.end()) return it->second;
  const auto root = engine::Paths::AssetsPath() / engine::Resources::kFolder;
  auto file = engine::FileSystem::JoinUnder(root, relative);
  if (!file) return nullptr;
  std::string error;
  std::shared_ptr<engine::Texture> texture = engine::ImageCodec::DecodeFile(*file, &error);
  if (!texture) {
    engine::Log::Error("SpriteAtlas: cannot read '" + relative + "': " + error);
    return nullptr;
  }
  return cache.emplace(relative, std::move(texture)).first->second;
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view path) {
  auto manifest = engine::Resources::Load<engine::TextAsset>(path);
  if (!manifest) return nullptr;
  auto json = engine::ParseJson(manifest->Text());
  if (!json || !json->is_object() || !json->contains("sprites") || !(*json)["sprites"].is_object()) {
    engine::Log::Error("SpriteAtlas: the manifest at '" + std::string(path) + "' has no sprite table");
    return nullptr;
  }
  const std::string pathText(path);
  // Keeps the trailing slash: "ui/rate/stars" gives folder "ui/rate/" and atlas name "stars".
  // Without a slash the folder is empty and the whole path is the name.
  const std::string folder = pathText.substr(0, pathText.find_last_of('/') == std::string::npos ? 0 : pathText.find_last_of('/') + 1);
  auto atlas = std::make_shared<SpriteAtlas>(pathText.substr(folder.size()));
  // An entry is the file stem, or {"file": stem, "border": [left, bottom, right, top]} for a nine-slice sprite.
  for (const auto& [name, entry] : (*json)["sprites"].items()) {
    const engine::Json* file = entry.is_string() ? &entry : (entry.is_object() && entry.contains("file") ? &entry["file"] : nullptr);
    if (!file || !file->is_string()) continue;
    auto texture = LoadTexture(folder + file->get<std::string>() + ".png");
    if (!texture) continue;
    // Stays zero unless the entry has exactly four numeric values; a malformed border does not
    // drop the sprite.
    engine::Vector4 border{};
    if (entry.is_object() && entry.contains("border") && entry["border"].is_array() && entry["border"].size() == 4) {
      const auto& b = entry["border"];
      if (std::all_of(b.begin(), b.end(), [](const engine::Json& v) { return v.is_number(); }))
        border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    }
    // The rect spans the full texture, and the 0.5, 0.5 pivot below is its centre.
    const engine::Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    auto sprite = std::make_shared<engine::Sprite>(texture, rect, engine::Vector2{0.5f, 0.5f}, border);
    sprite->SetName(name);
    atlas->Add(name, std::move(sprite));
  }
  return atlas;
}

std::shared_ptr<engine::Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : it->second;
}

}  // namespace mavo::ui
