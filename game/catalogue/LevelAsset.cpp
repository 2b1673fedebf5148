#include "game/catalogue/LevelAsset.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/ContentLayout.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"

namespace game {

void LevelAsset::LoadAsset(std::function<void()> onComplete) {
  if (_loaded) {
    if (onComplete) onComplete();
    return;
  }
  if (content::IsSafeContentName(_pictureId)) {
    _bundle = GameAssetManager::Instance()->LoadAssetBundle(
        (engine::Paths::StreamingAssetsPath() / content::PackagedBundlePath(_pictureId)).string());
  }
  if (!_bundle) {
    GameLog::LogError("LevelAsset", "picture " + _pictureId + " is not packaged");
    return;
  }
  _loaded = true;
  if (onComplete) onComplete();
}

std::optional<LevelData> LevelAsset::GetLevelData() const {
  if (!_bundle) return std::nullopt;
  auto data = _bundle->LoadAsset<engine::TextAsset>(content::kDataAsset);
  if (!data) return std::nullopt;
  return LevelData::Parse(data->Text());
}

}  // namespace game
