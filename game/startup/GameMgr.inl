// Template members of GameMgr; included by GameMgr.h only.
#include "game/foundation/GameAssetManager.h"

namespace game {

template <class T>
void GameMgr::LoadConfigAsync(const std::string& address, std::function<void()> done) {
  // The asset loader keeps the configuration cached for its readers; the preload only waits for it.
  GameAssetManager::Instance()->LoadAssetAsync<T>(address, [done = std::move(done)](std::shared_ptr<T>) {
    if (done) done();
  });
}

template <class T>
engine::Routine GameMgr::PreloadStartupGameConfig(std::string address) {
  auto complete = std::make_shared<bool>(false);
  LoadConfigAsync<T>(address, [complete] { *complete = true; });
  float elapsed = 0;
  while (!*complete) {
    if (elapsed >= kPreloadTimeout) {
      FirebaseExtension::LogException(TimeoutException(kPreloadTimeoutMessage + address));
      co_return;
    }
    co_yield nullptr;
    elapsed += engine::Engine::Current().Time().deltaTime;
  }
}

}  // namespace game
