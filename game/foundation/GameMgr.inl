// Template members of GameMgr; included by GameMgr.h only.
#include "engine/assets/AssetCatalogue.h"

namespace game {

template <class T>
void GameMgr::LoadConfigAsync(const std::string& address, std::function<void()> done) {
  auto& catalogue = engine::AssetCatalogue::Default();
  engine::AssetLoadHandle handle = catalogue.LoadAssetAsync<T>(address);
  // The handle stays referenced: the loaded configuration is kept for its readers.
  handle.OnCompleted([done = std::move(done)](const engine::AssetLoadHandle& h) {
    if (h.Status() == engine::AsyncOperationStatus::Succeeded && done) done();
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
