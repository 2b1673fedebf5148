/*
 * Loads prefabs, sprites and fonts by path for the toolkit. Missing input or a failed load is
 * logged and answered with an empty result. Prefabs and single sprites come from the engine's
 * resources and atlas sprites from a loaded atlas, while fonts are looked up as files on disk.
 */
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "uikit/Util/ILoaders.h"
#include "uikit/Util/SpriteAtlas.h"

namespace mavo::ui {

Prefab DefaultGameObjectLoader::LoadPrefab(const std::string* path) {
  if (!path) {
    engine::Log::Info("DefaultGameObjectLoad Load path is null");
    return {};
  }
  Prefab prefab = LoadResourcePrefab(*path);
  if (!prefab) engine::Log::Info("DefaultGameObjectLoad Load prefab is null path: " + *path);
  return prefab;
}

std::shared_ptr<engine::Sprite> DefaultSpriteLoader::LoadSprite(const ISprintSrc* src) {
  if (!src) {
    engine::Log::Info("DefaultSpriteLoad LoadSprite props is null");
    return nullptr;
  }
  // The flag picks the source, and only that source's fields are checked: ImagePath for a single
  // image, AtlasPath and SpriteName for an atlas.
  if (!src->IsAtlasSprint) {
    if (!src->ImagePath) {
      engine::Log::Info("DefaultSpriteLoad LoadSprite ImagePath is null : ");
      return nullptr;
    }
    auto sprite = engine::Resources::Load<engine::Sprite>(*src->ImagePath);
    if (!sprite) engine::Log::Info("DefaultSpriteLoad LoadSprite sprite is null ImagePath: " + *src->ImagePath);
    return sprite;
  }
  if (!src->AtlasPath) {
    engine::Log::Info("DefaultSpriteLoad LoadSprite atlasPath is null : ");
    return nullptr;
  }
  if (!src->SpriteName) {
    engine::Log::Info("DefaultSpriteLoad LoadSprite spriteName is null : ");
    return nullptr;
  }
  auto atlas = SpriteAtlas::Load(*src->AtlasPath);
  if (!atlas) {
    engine::Log::Info("DefaultSpriteLoad LoadSprite atlas is null AtlasPath: " + *src->AtlasPath);
    return nullptr;
  }
  auto sprite = atlas->GetSprite(*src->SpriteName);
  if (!sprite) engine::Log::Info("DefaultSpriteLoad LoadSprite sprite is null SpriteName: " + *src->SpriteName);
  return sprite;
}

std::shared_ptr<UIFont> DefaultFontLoader::LoadFont(const std::string* fontPath) {
  if (!fontPath) {
    engine::Log::Info("DefaultFontLoad LoadFont fontPath is null");
    return nullptr;
  }
  const std::filesystem::path root = engine::Paths::AssetsPath() / engine::Resources::kFolder;
  if (auto base = engine::FileSystem::JoinUnder(root, *fontPath)) {
    // The path comes without an extension; .ttf is tried first, so it wins when both files exist.
    for (const char* ext : {".ttf", ".otf"}) {
      std::filesystem::path file = *base;
      // Appends instead of replacing, so a dot in the name survives: "Main.v2" becomes
      // "Main.v2.ttf".
      file += ext;
      std::error_code ec;
      // The error_code overload reports a file system error as false instead of throwing. The font
      // gets only the last part of the path as its name, "Title" for "fonts/Title"; the file's
      // content isn't read here.
      if (std::filesystem::is_regular_file(file, ec)) return std::make_shared<UIFont>(UIFont{base->filename().string()});
    }
  }
  engine::Log::Info("DefaultFontLoad LoadFont font is null fontPath: " + *fontPath);
  return nullptr;
}

}  // namespace mavo::ui
