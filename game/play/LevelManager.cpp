#include "game/play/LevelManager.h"

#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"

namespace game {

void LevelManager::LoadLevel(std::shared_ptr<LevelAsset> levelAsset, std::function<void()> callback, bool isReplay) {
  static_cast<void>(isReplay);
  _reviveCount = 0;
  _curLevelAsset = std::move(levelAsset);
  ViewMgr::Instance()->ShowView<LevelView>(
      [callback = std::move(callback)](LevelView*) {
        if (callback) callback();
      },
      ViewDatas{_curLevelAsset});
}

}  // namespace game
