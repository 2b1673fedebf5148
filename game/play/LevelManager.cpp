#include "game/play/LevelManager.h"

#include "game/foundation/ViewMgr.h"
#include "game/play/NLGamePlay.h"
#include "game/play/views/LevelView.h"

namespace game {

void LevelManager::LoadLevel(std::shared_ptr<LevelAsset> levelAsset, std::function<void()> callback, bool isReplay) {
  static_cast<void>(isReplay);
  _reviveCount = 0;
  _curLevelAsset = std::move(levelAsset);
  // Special, event and collection levels play as main levels until their own modes exist.
  GamePlay = std::make_shared<NLGamePlay>();
  ViewMgr* views = ViewMgr::Instance();
  // An open play screen ignores a second opening: close it so the new level is shown.
  views->TryCloseView<LevelView>();
  views->ShowView<LevelView>(
      [callback = std::move(callback)](LevelView*) {
        if (callback) callback();
      },
      LevelViewArgs(_curLevelAsset));
}

}  // namespace game
