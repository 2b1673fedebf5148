#pragma once
// The one gate for interstitials between a level and the next screen. It applies the game's
// rules (no-ads, an ad loaded, a minimum level, a cool-down), picks the placement from the level
// type and moment, and calls the caller's continuation exactly once whatever happens.
#include <functional>
#include <string>

#include "engine/scene/Singleton.h"
#include "game/catalogue/LevelType.h"

namespace game {

enum class LevelInterstitialType : int { start = 0, success = 1, exit = 2 };

// Interstitial placements; a value's name is the placement name.
enum class EIadsCategory : int {
  main_start = 0,
  main_quit = 1,
  main_win = 2,
  event_start = 3,
  event_quit = 4,
  event_win = 5,
  special_start = 6,
  special_quit = 7,
  special_win = 8,
  atlas_start = 9,
  atlas_quit = 10,
  atlas_win = 11,
};

std::string ToString(EIadsCategory category);

class LevelInterstitial : public engine::Singleton<LevelInterstitial> {
 public:
  void TryPlayInterstitial(LevelType levelType, LevelInterstitialType type, std::function<void()> callback);
  // Throws std::out_of_range naming "levelType" or "levelInterstitialType" outside the table.
  static EIadsCategory GetIadsCategory(LevelType levelType, LevelInterstitialType type);
  void UpdateInterstitialTime();

  // Unix seconds when the last interstitial of this gate closed; 0 at start.
  int interstitialADTime = 0;
};

}  // namespace game
