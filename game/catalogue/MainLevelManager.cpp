#include "game/catalogue/MainLevelManager.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <algorithm>

#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {

void MainLevelManager::InitConfig() {
  if (_initialized) return;
  _initialized = true;
  SPOTDIFF_LOG("MainLevelManager", "level configuration read");
}

int MainLevelManager::MaxLevel() {
  return std::max(GameConfig::GetConfig<LevelRemoteConfig>()->max_level, 99999);
}

void MainLevelManager::LoadLevel(int level, LoadedAction onLoaded) {
  std::vector<std::string> pictures = DifferenceLibraryManager::Instance().GetLevelDatas(level);
  const std::string pictureId = pictures.empty() ? std::string() : pictures.front();
  const PicConfig pic{pictureId};
  std::shared_ptr<LevelAsset> asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
  if (asset) asset->LoadAsset();
  if (!asset || !asset->IsAssetLoadComplete()) {
    const std::string message =
        "the picture '" + pictureId + "' of main level " + std::to_string(level) + " is not available";
    GameLog::LogError("MainLevelManager", message);
    FirebaseExtension::LogException(std::runtime_error(message));
    return;
  }
  if (onLoaded) onLoaded(std::move(asset));
}

}  // namespace game
