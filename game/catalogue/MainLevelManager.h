#pragma once
// The road from "play this main level" to its loaded picture. So far only packaged pictures
// load; downloads come with the picture assets' own feature.
#include <functional>
#include <memory>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelAsset.h"

namespace game {

class MainLevelManager : public engine::Singleton<MainLevelManager> {
 public:
  using LoadedAction = std::function<void(std::shared_ptr<LevelAsset>)>;

  void InitConfig();
  // The highest playable main level: the remote "max_level", never below 99999.
  static int MaxLevel();
  bool IsConfigInitialized() const { return _initialized; }

  // Hands the loaded picture of main level `level` to `onLoaded`. A level whose picture is not
  // available is reported and not called back.
  void LoadLevel(int level, LoadedAction onLoaded);

 private:
  bool _initialized = false;
};

}  // namespace game
