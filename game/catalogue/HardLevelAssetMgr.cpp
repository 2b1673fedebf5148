/*
 * Caches one shared stage object per ordered list of picture ids, so the same pictures asked for
 * twice share their downloads and loaded bundles. A stage enters through
 * GetOrCreateHardLevelPictureAssets and leaves through UnloadPictureAsset, which rebuilds the key
 * from the level records its pictures carry.
 */
#include "game/catalogue/HardLevelAssetMgr.h"

#include "game/catalogue/ContentLayout.h"
#include "game/foundation/GameLog.h"

namespace game {

std::string HardLevelAssetMgr::StageKey(const std::vector<std::string>& ids) {
  std::string key;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) key += "#";
    key += ids[i];
  }
  return key;
}

std::shared_ptr<HardLevelPictureAssets> HardLevelAssetMgr::GetOrCreateHardLevelPictureAssets(
    const std::vector<PicConfig>* hardPicConfigs, LevelType levelType) {
  if (!hardPicConfigs) return nullptr;
  std::vector<std::string> ids;
  for (const PicConfig& pic : *hardPicConfigs) {
    if (!content::IsSafeContentName(pic.id) || (!pic.a_g.empty() && !content::IsSafeContentName(pic.a_g))) {
      GameLog::LogError("HardLevelAssetMgr", "refused picture id '" + pic.id + "' of a stage: no stage");
      return nullptr;
    }
    ids.push_back(pic.id);
  }
  // A new key gets an empty slot that the next line fills; ids a and b give "a#b", while b and a
  // make another stage.
  auto& slot = _allHardLevelPictureAssetsDict[StageKey(ids)];
  if (!slot) slot = std::make_shared<HardLevelPictureAssets>(*hardPicConfigs, levelType);
  return slot;
}

void HardLevelAssetMgr::UnloadPictureAsset(const HardLevelPictureAssets* assets) {
  if (!assets) return;
  std::vector<std::string> ids;
  for (const auto& picture : assets->HardLevelPictureAssetsArr()) {
    auto data = picture->GetLevelData();
    ids.push_back(data ? data->ID : std::string());
  }
  const std::string key = StageKey(ids);
  // A lone picture without a level record gives an empty key, and nothing is erased.
  if (key.empty()) return;
  _allHardLevelPictureAssetsDict.erase(key);
}

void HardLevelAssetMgr::LoadHardLevelPictureLevelAsset(const std::shared_ptr<HardLevelPictureAssets>& assets,
                                                       LevelType, std::function<void()>) {
  if (!assets) return;
  assets->LoadAllAB([] {});
}

}  // namespace game
