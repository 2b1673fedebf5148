#pragma once
// The hard and super-hard stages by stage key: their picture ids in stage order joined with "#".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Singleton.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/LevelType.h"
#include "game/catalogue/PicConfig.h"

namespace game {

class HardLevelAssetMgr : public engine::Singleton<HardLevelAssetMgr> {
 public:
  static std::string StageKey(const std::vector<std::string>& ids);

  // The cached stage of these pictures, else a new one (its level type stays as first made).
  // None for no configs, and for a picture whose id or generation is not a safe file name.
  std::shared_ptr<HardLevelPictureAssets> GetOrCreateHardLevelPictureAssets(const std::vector<PicConfig>* hardPicConfigs,
                                                                            LevelType levelType);
  // Removes the stage under the key made from its pictures' level records.
  void UnloadPictureAsset(const HardLevelPictureAssets* assets);
  // Loads every picture of the stage; callers test IsAllAssetLoaded afterwards.
  void LoadHardLevelPictureLevelAsset(const std::shared_ptr<HardLevelPictureAssets>& assets, LevelType playType,
                                      std::function<void()> successAction);

  std::size_t CachedCount() const { return _allHardLevelPictureAssetsDict.size(); }

 private:
  std::map<std::string, std::shared_ptr<HardLevelPictureAssets>> _allHardLevelPictureAssetsDict;
};

}  // namespace game
