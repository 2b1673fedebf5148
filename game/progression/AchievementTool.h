#pragma once
// The game's front to the achievements of the game-service package: seven families of five
// tiers, each game event advancing all five tiers of its family; one count of play per local
// calendar day; the achievements screen opened from the home screen.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Task.h"

namespace mavo::sdk::framework::gameservices {
class Achievement;
class GameServicePackage;
}  // namespace mavo::sdk::framework::gameservices

namespace game {

class AchievementTool {
 public:
  using Achievement = mavo::sdk::framework::gameservices::Achievement;
  static constexpr const char* kOnLoginKey = "IncAchievementOnLogin";

  // The package of the framework's package tree; null before the tree exists.
  static std::shared_ptr<mavo::sdk::framework::gameservices::GameServicePackage> Pkg();
  // Increments an incremental tier, unlocks a single-step one.
  // Takes a copy: the coroutine may resume after the caller's reference is gone.
  static engine::Task<void> Inc(Achievement achievement, int step);

  // Each starts Inc for tiers I..V without waiting.
  static void IncObjectSeeker(int step);
  static void IncSearchMaster(int step);
  static void IncBoosterExpert(int step);
  static void IncTreasureHunter(int step);
  static void IncDailyChallenger(int step);
  static void IncPostcardCollector(int step);
  // Waits 2 s, then for the package tree, then 2 s more (frame time), then counts the day.
  static engine::Task<void> IncPerseverance(int step);

  // Counts the first start of a local calendar day.
  static void OnLogin();
  // Today's local midnight as UTC ticks with the local-time mark in the top bit, as decimal text.
  static std::string TodayKey();

  static void OnClickAchievementsButton();
  static engine::Task<void> OpenAchievementShowUIAsync();
  static bool IsAchievementBtnClickProcessing();

  static void Reset();
};

}  // namespace game
