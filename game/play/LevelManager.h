#pragma once
// Level play's entry: starts playing a loaded picture asset. So far it keeps the asset
// and opens the play screen; the play modes come with level play itself.
#include <functional>
#include <memory>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"

namespace game {

class LevelManager : public engine::Singleton<LevelManager> {
 public:
  // `callback` runs once the play screen is shown.
  void LoadLevel(std::shared_ptr<LevelAsset> levelAsset, std::function<void()> callback, bool isReplay);
  const std::shared_ptr<LevelAsset>& CurLevelAsset() const { return _curLevelAsset; }

 private:
  std::shared_ptr<LevelAsset> _curLevelAsset;
  int _reviveCount = 0;
};

}  // namespace game
