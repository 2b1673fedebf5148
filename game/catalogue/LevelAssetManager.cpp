/*
 * Keeps one shared asset per picture id, so callers that ask for the same picture work on the same
 * download and the same loaded bundle until the id is forgotten.
 */
#include "game/catalogue/LevelAssetManager.h"

#include "game/catalogue/ContentLayout.h"
#include "game/foundation/GameLog.h"

namespace game {

std::shared_ptr<LevelAsset> LevelAssetManager::GetOrCreateMainPictureAsset(LevelType levelType,
                                                                             const PicConfig* picConfig) {
  if (!picConfig || picConfig->id.empty()) return nullptr;
  if (!content::IsSafeContentName(picConfig->id) ||
      (!picConfig->a_g.empty() && !content::IsSafeContentName(picConfig->a_g))) {
    GameLog::LogError("LevelAssetManager", "refused picture id '" + picConfig->id + "': no picture");
    return nullptr;
  }
  // The first request fixes the asset's level type and link; a later call with the same id gets
  // that asset back whatever it passes.
  auto& slot = _allCacheAssetDict[picConfig->id];
  if (!slot) slot = std::make_shared<LevelAsset>(picConfig->id, levelType, picConfig->GetStorageLinkUrl());
  return slot;
}

// Drops only the map's reference: other holders keep their asset, while the next request for the
// id makes a fresh one.
void LevelAssetManager::UnloadPictureAsset(const std::shared_ptr<LevelAsset>& levelAsset) {
  if (!levelAsset || levelAsset->PictureId().empty()) return;
  _allCacheAssetDict.erase(levelAsset->PictureId());
}

}  // namespace game
