#pragma once
// What the level catalogue asks of the game areas above it: the player's level, the screens it
// opens and closes (the download screen, the tip, the home and collection screens, the win
// screen), starting a loaded level, and the event pictures it caches ahead. The catalogue includes no area above it; the start-up
// root installs these (AreaWiring), and the progression area starts its levels through them as
// well. Without them the player is at level 1, no screen opens and no level starts.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/catalogue/AssetConfig.h"
#include "game/catalogue/LevelDifficulty.h"
#include "game/catalogue/LevelType.h"

namespace game {

class HardLevelPictureAssets;
class LevelAsset;
class ViewBase;

// The download screen of a level: what it shows and reports, and the share of the download done.
struct LoadingScreenRequest {
  LevelType levelType = LevelType::Main;
  std::string category;   // "Main", "SpecialLevel"
  std::string pictureId;
  std::string levelName;  // "Main-12"
  std::function<float()> progress;
};

struct CatalogueHooks {
  // The player's main level (the next one to play).
  static inline std::function<int()> PlayerLevel = [] { return 1; };
  // The transient one-line tip.
  static inline std::function<void(const std::string& text)> ShowTip = [](const std::string&) {};
  // Opens the download screen; `shown` gets it once it is open, `closed` runs when it has closed.
  static inline std::function<void(LoadingScreenRequest request, std::function<void(ViewBase*)> shown,
                                   std::function<void()> closed)>
      ShowLoading = [](LoadingScreenRequest, std::function<void(ViewBase*)>, std::function<void()>) {};
  // Plays a loaded level or a loaded hard or super-hard stage (the play area's LevelManager);
  // `onStarted` runs once its play screen is open.
  static inline std::function<void(std::shared_ptr<LevelAsset> level, std::function<void()> onStarted, bool isReplay)>
      StartLevel = [](std::shared_ptr<LevelAsset>, std::function<void()>, bool) {};
  static inline std::function<void(std::shared_ptr<HardLevelPictureAssets> stage, LevelType type,
                                   std::function<void()> onStarted, bool isReplay)>
      StartStage = [](std::shared_ptr<HardLevelPictureAssets>, LevelType, std::function<void()>, bool) {};
  // The collections screen: opened from the special levels, closed with the home screen when a level starts over them.
  static inline std::function<void()> OpenCollections = [] {};
  static inline std::function<void()> CloseCollections = [] {};
  static inline std::function<void()> CloseHome = [] {};
  // The main win screen, closed when an unlocked special level starts from it.
  static inline std::function<void()> CloseWinScreen = [] {};
  // A picture of that difficulty from the postcard events' picture library (remembered there as
  // handed out); none when it has none.
  static inline std::function<std::optional<AssetConfig>(LevelDifficulty difficulty)> PickEventPicture =
      [](LevelDifficulty) { return std::optional<AssetConfig>(); };
};

}  // namespace game
