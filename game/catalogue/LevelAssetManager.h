#pragma once
// The cache of level picture assets by picture id.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"

namespace game {

class LevelAssetManager : public engine::MonoSingleton<LevelAssetManager> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, false, "", false};
  }

  // None for an empty picture id.
  std::shared_ptr<LevelAsset> GetOrCreateMainPictureAsset(const std::string& pictureId, LevelType type);

 private:
  std::map<std::string, std::shared_ptr<LevelAsset>> _assets;
};

}  // namespace game
