#pragma once
// The postcard events' picture assets, one per picture name for the whole process, so a
// postcard that opens again finds its download where it left it. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Singleton.h"
#include "game/catalogue/AssetConfig.h"
#include "game/catalogue/LevelAsset.h"

namespace game {

class EventLevelManager : public engine::Singleton<EventLevelManager> {
 public:
  // The cached asset of the picture, else a new postcard picture kept under its name.
  std::shared_ptr<LevelAsset> GetOrCreateEventPictureAsset(const AssetConfig& level, int cardIndex,
                                                           const std::string& coordinate);

 private:
  std::map<std::string, std::shared_ptr<LevelAsset>> _allCacheEventAssetDict;
};

}  // namespace game
