#pragma once
// What the progression area (the player record, the daily tasks, the home screens) asks of the
// game areas above it: the play screens and the rewarded ad of the daily tasks, the event and
// collection screens and facts of the home screen and the tasks, the collections a cloud copy
// restores. It includes neither area; the start-up root installs these (AreaWiring); the play
// area reads the event facts here too. Levels start through CatalogueHooks::StartLevel and
// StartStage, the collections screen opens through CatalogueHooks::OpenCollections. Without
// them nothing opens or closes, no event runs and none of its levels was won.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

  // The postcard events: started by the home screen and when the player reaches their opening
  // level; whether one is running and shown; how many event levels were won; the roads in.
  static inline std::function<void()> InitEvents = [] {};
  static inline std::function<bool()> IsEventShown = [] { return false; };
  static inline std::function<int()> EventLevelsWon = [] { return 0; };
  static inline std::function<void(std::function<void()> onShown)> OpenEventFromHome = [](std::function<void()>) {};
  static inline std::function<void()> OpenEventFromTask = [] {};
  // The trophy case of the events.
  static inline std::function<void()> OpenTrophies = [] {};
  // A cloud copy restored the collections bought (the ids of the copy).
  static inline std::function<void(const std::vector<std::string>& collections)> CollectionsRestored =
      [](const std::vector<std::string>&) {};
};

}  // namespace game
