/*
 * Finds or creates the shared asset of an event picture, keyed by name alone; on a hit, cardIndex
 * and coordinate are ignored and the first caller's values stay.
 */
#include "game/catalogue/EventLevelManager.h"

namespace game {

std::shared_ptr<LevelAsset> EventLevelManager::GetOrCreateEventPictureAsset(const AssetConfig& level, int cardIndex,
                                                                             const std::string& coordinate) {
  auto it = _allCacheEventAssetDict.find(level.name);
  if (it != _allCacheEventAssetDict.end()) return it->second;
  auto asset = std::make_shared<LevelAsset>(LevelType::Event, level.name, cardIndex, coordinate);
  _allCacheEventAssetDict.emplace(level.name, asset);
  return asset;
}

}  // namespace game
