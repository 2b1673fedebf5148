#include "game/catalogue/LevelAssetManager.h"

namespace game {

std::shared_ptr<LevelAsset> LevelAssetManager::GetOrCreateMainPictureAsset(const std::string& pictureId,
                                                                             LevelType type) {
  if (pictureId.empty()) return nullptr;
  auto& slot = _assets[pictureId];
  if (!slot) slot = std::make_shared<LevelAsset>(pictureId, type);
  return slot;
}

}  // namespace game
