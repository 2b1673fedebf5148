/*
 * Keeps one picked picture per difficulty ready ahead of use. GetCacheLevel fills and downloads
 * the slots, and GetAssetConfig hands one out while refilling it, saving the record after each
 * change.
 */
#include "game/catalogue/EventCacheLevel.h"

#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/LevelAsset.h"

namespace game {

const char* EventCacheLevel::DifficultyName(LevelDifficulty difficulty) { return LevelDifficultyName(difficulty); }

std::optional<AssetConfig>* EventCacheLevel::Slot(LevelDifficulty difficulty) {
  for (std::size_t i = 0; i < kDifficulties.size(); ++i)
    if (kDifficulties[i] == difficulty) return &CacheEventPictureAssetsDic[i];
  return nullptr;
}

void EventCacheLevel::Queue(const AssetConfig& picture) {
  // Made per call and dropped: the queue keeps the download going.
  LevelAsset asset(LevelType::Event, picture.name);
  asset.DownloadAB();
}

void EventCacheLevel::GetCacheLevel() {
  for (std::size_t i = 0; i < kDifficulties.size(); ++i) {
    // A filled slot keeps its picture, so repeated calls do not change earlier picks.
    if (!CacheEventPictureAssetsDic[i]) CacheEventPictureAssetsDic[i] = CatalogueHooks::PickEventPicture(kDifficulties[i]);
  }
  Save();
  DownLoadLevel();
}

void EventCacheLevel::DownLoadLevel() {
  for (const auto& slot : CacheEventPictureAssetsDic)
    if (slot) Queue(*slot);
}

std::optional<AssetConfig> EventCacheLevel::GetAssetConfig(LevelDifficulty difficulty,
                                                           const std::optional<AssetConfig>& /*assetConfig*/) {
  std::optional<AssetConfig>* slot = Slot(difficulty);
  if (!slot) return std::nullopt;
  // Moving from an optional leaves it engaged with a moved-from value, so the assignment below is
  // what really replaces or empties the slot.
  std::optional<AssetConfig> taken = std::move(*slot);
  *slot = CatalogueHooks::PickEventPicture(difficulty);
  if (*slot) Queue(**slot);
  Save();
  return taken;
}

void EventCacheLevel::RestDic() { CacheEventPictureAssetsDic = {}; }

}  // namespace game
