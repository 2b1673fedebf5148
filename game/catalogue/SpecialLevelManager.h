#pragma once
// Only the start-up entry exists so far: reading the level configuration, once.
#include "engine/scene/Singleton.h"

namespace game {

class SpecialLevelManager : public engine::Singleton<SpecialLevelManager> {
 public:
  void InitConfig();
  // Prepares the first pictures of the special levels after a main level loaded; the special
  // level list is not built yet, so there is nothing to prepare.
  void CacheSpecialFirstPlayPicture() {}
  bool IsConfigInitialized() const { return _initialized; }

 private:
  bool _initialized = false;
};

}  // namespace game
