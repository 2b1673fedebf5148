#include "game/catalogue/LevelAsset.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "game/foundation/GameLog.h"

namespace game {

void LevelAsset::LoadAsset(std::function<void()> onComplete) {
  if (_loaded) {
    if (onComplete) onComplete();
    return;
  }
  const std::string key = kPackagedPrefix + _pictureId;
  auto& catalogue = engine::AssetCatalogue::Default();
  if (!catalogue.Find(key) || !catalogue.LoadAsset<engine::TextAsset>(key)) {
    GameLog::LogError("LevelAsset", "picture " + _pictureId + " is not packaged");
    return;
  }
  _loaded = true;
  if (onComplete) onComplete();
}

}  // namespace game
