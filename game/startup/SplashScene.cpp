/*
 * Loads the game scene in a coroutine that loops until a load succeeds, counting each try in
 * _attempts.
 */
#include "game/startup/SplashScene.h"

#include "engine/assets/AssetCatalogue.h"
#include "game/foundation/GameLog.h"

namespace game {

void SplashScene::Start() { StartCoroutine(LoadGameScene()); }

engine::Routine SplashScene::LoadGameScene() {
  auto& catalogue = engine::AssetCatalogue::Default();
  // The catalogue key is the scene path followed by the engine's scene file extension.
  const std::string key = std::string(kGameSceneKey) + std::string(engine::kSceneFileExtension);
  for (;;) {
    ++_attempts;
    engine::AssetLoadHandle handle = catalogue.LoadSceneAsync(key, engine::LoadSceneMode::Single);
    // A successful load replaces this scene, and this routine ends with it.
    co_yield engine::WaitUntil([handle] { return handle.IsDone(); });
    if (handle.Status() == engine::AsyncOperationStatus::Succeeded) co_return;
    GameLog::LogError("SplashScene", "loading " + key + " failed: " + handle.Error());
    // Gives the failed handle back before the next try, so failed loads do not pile up.
    catalogue.Release(handle);
  }
}

}  // namespace game
