#pragma once
// Level play's entry: starts playing a loaded picture asset. So far it keeps the asset, creates
// the level's play mode and opens the play screen; counters, lives and level ends come with level play.
#include <functional>
#include <memory>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"
#include "game/play/ILevelGamePlay.h"

namespace game {

class LevelManager : public engine::Singleton<LevelManager> {
 public:
  // `callback` runs once the play screen is shown.
  void LoadLevel(std::shared_ptr<LevelAsset> levelAsset, std::function<void()> callback, bool isReplay);
  const std::shared_ptr<LevelAsset>& CurLevelAsset() const { return _curLevelAsset; }

  // The play mode of the level being played; empty before the first level.
  std::shared_ptr<ILevelGamePlay> GamePlay;

 private:
  std::shared_ptr<LevelAsset> _curLevelAsset;
  int _reviveCount = 0;
};

}  // namespace game
