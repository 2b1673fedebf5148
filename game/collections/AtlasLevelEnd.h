#pragma once
// The collection road of the special and collection end screen (play area), through
// PlayHooks: which picture its continue button opens, opening it, the way back to the
// collection and the chest taken. Main thread only.
#include <functional>

namespace game {

struct AtlasItemPlayerData;

struct AtlasLevelEnd {
  // After picture `n` of a collection: the first started or playable picture after it, a locked
  // one ending the search; else (n > 0) the first started or playable one before it; else the
  // first one before it whose chest waits, a locked one ending the search. A started or playable
  // picture chosen becomes PlayedButNotFinish; one whose chest waits is left as it is. -1 for none.
  static int ChooseNextLevel(AtlasItemPlayerData& record, int n);
  // The same after the collection picture being played; -1 when none is or it has no record.
  static int ChooseNextLevel();
  // Opens picture `index` of the played picture's collection behind the loading screen when its
  // level list has it (the banner hidden first), then plays it with `onStarted`; schedules the
  // progress save in every case.
  static void ContinueLevel(int index, std::function<void()> onStarted);
  static void OpenCollection();
  static void ChestTaken();
};

}  // namespace game
