#pragma once
// The main-level picture assets by picture id, from their first request until level play
// lets go of them when the level is won or skipped.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"
#include "game/catalogue/PicConfig.h"

namespace game {

class LevelAssetManager : public engine::MonoSingleton<LevelAssetManager> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, false, "", false};
  }

  // The cached asset of the picture, else a new one made from its storage link. None for no
  // config, an empty id, or an id or generation that is not a safe file name (logged).
  std::shared_ptr<LevelAsset> GetOrCreateMainPictureAsset(LevelType levelType, const PicConfig* picConfig);
  // Forgets the asset's id; the asset itself is not unloaded.
  void UnloadPictureAsset(const std::shared_ptr<LevelAsset>& levelAsset);

  std::size_t CachedCount() const { return _allCacheAssetDict.size(); }

 private:
  std::map<std::string, std::shared_ptr<LevelAsset>> _allCacheAssetDict;
};

}  // namespace game
