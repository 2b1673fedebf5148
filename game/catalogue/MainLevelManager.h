#pragma once
// Only the start-up entry exists so far: reading the level configuration, once.
#include "engine/scene/Singleton.h"

namespace game {

class MainLevelManager : public engine::Singleton<MainLevelManager> {
 public:
  void InitConfig();
  bool IsConfigInitialized() const { return _initialized; }

 private:
  bool _initialized = false;
};

}  // namespace game
