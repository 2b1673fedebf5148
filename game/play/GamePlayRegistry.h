#pragma once
// Which play mode runs a level of each type. Each area registers the modes of its own levels,
// one line each, in its registration (RegisterPlayModes here, RegisterCollectionsPlayModes for
// collection and event levels; the developer tools' review levels come with the tools):
//
//   GamePlayRegistry::Register<SpecialLevelGamePlay>(LevelType::Special);
//
// A mode is made from the level it plays when it has a constructor taking it, else from nothing.
// LevelManager asks here at every level start; a type nobody registered has no mode. Registering
// a type again replaces its mode. Main thread only; the table is kept for the process.
#include <functional>
#include <memory>
#include <type_traits>

#include "game/catalogue/LevelType.h"

namespace game {

class ILevelGamePlay;
class LevelAsset;

class GamePlayRegistry {
 public:
  using Factory = std::function<std::shared_ptr<ILevelGamePlay>(const std::shared_ptr<LevelAsset>& level)>;

  static void Register(LevelType type, Factory factory);
  template <class Mode>
  static void Register(LevelType type) {
    Register(type, [](const std::shared_ptr<LevelAsset>& level) -> std::shared_ptr<ILevelGamePlay> {
      if constexpr (std::is_constructible_v<Mode, std::shared_ptr<LevelAsset>>) {
        return std::make_shared<Mode>(level);
      } else {
        return std::make_shared<Mode>();
      }
    });
  }

  // A new mode for a level of `type`; null when none is registered.
  static std::shared_ptr<ILevelGamePlay> Create(LevelType type, const std::shared_ptr<LevelAsset>& level);
  static bool IsRegistered(LevelType type);
};

}  // namespace game
