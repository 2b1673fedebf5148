#pragma once
// Loads scene objects, sprites and fonts for the framework through the loader the app registered
// (the app knows its own packaging). Without a loader, or when it fails, a warning is logged and
// the result is an empty asset. Main thread.
#include <memory>
#include <string>

#include "engine/assets/AssetObject.h"
#include "engine/core/Task.h"

namespace mavo::sdk::framework {

enum class AssetUtilsKind { GameObject = 0, Sprite = 1, Font = 2 };

class IAssetUtilsLoader {
 public:
  virtual ~IAssetUtilsLoader() = default;
  virtual engine::Task<engine::AssetObject> Load(AssetUtilsKind kind, std::string path) = 0;
};

class AssetUtils {
 public:
  static void SetLoader(std::shared_ptr<IAssetUtilsLoader> loader);

  static engine::Task<engine::AssetObject> LoadGameObject(std::string path);
  static engine::Task<engine::AssetObject> LoadSprite(std::string path);
  static engine::Task<engine::AssetObject> LoadFont(std::string path);
  static engine::Task<engine::AssetObject> Load(AssetUtilsKind kind, std::string path);
};

}  // namespace mavo::sdk::framework
