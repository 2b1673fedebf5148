#pragma once
// What the progression area (the player record, the daily tasks, the home screens) asks of the
// game areas above it: the play screens and the rewarded ad of the daily tasks, the collection
// and event screens and facts of the home screen. It includes neither area; the start-up root
// installs these (AreaWiring). Levels start through CatalogueHooks::StartLevel and StartStage.
// Without them nothing opens or closes and no event level was won.
#include <functional>
#include <memory>
#include <string>

namespace game {

class DailyTask;

struct ProgressionHooks {
  // A daily task was completed during the level being played (its win screen shows the task).
  static inline std::function<void(std::shared_ptr<DailyTask> task)> TaskCompletedInLevel =
      [](std::shared_ptr<DailyTask>) {};
  // Closes the main or the special and collection win screen, whichever is shown; true when one was.
  static inline std::function<bool()> CloseWinScreen = [] { return false; };
  static inline std::function<void()> ClosePlayScreen = [] {};
  // The home screen was shown (the play statistics restart their count of levels won past 4).
  static inline std::function<void()> HomeShown = [] {};
  // The rewarded ad of the daily task "watch a video": `reward` once it was watched, else `cancel`.
  static inline std::function<void(std::function<void()> reward, std::function<void()> cancel)> WatchTaskAd =
      [](std::function<void()>, std::function<void()>) {};
  // Grants `coins` under the earn category behind the coin reward screen; `closed` runs once it closed.
  static inline std::function<void(int coins, std::string category, std::function<void()> closed)> ShowCoinReward =
      [](int, std::string, std::function<void()>) {};
};

}  // namespace game
