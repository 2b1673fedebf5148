#pragma once
// What the play area asks of the collections area above it at the end of a collection level:
// the picture the end screen continues with, playing it, the collection screen to go back to,
// and the chest of the picture won last, taken. The start-up root installs these (AreaWiring);
// without them a collection level ends on the main-line buttons and its chest is not recorded.
#include <functional>

namespace game {

struct PlayHooks {
  // The picture of the running collection level's collection that the continue button opens,
  // marked as started where the rules say so; -1 for none.
  static inline std::function<int()> ChooseNextCollectionLevel = [] { return -1; };
  // Opens picture `index` of the running level's collection (`onStarted` once its play screen
  // shows) when the collection's level list has it; schedules the progress save in every case.
  static inline std::function<void(int index, std::function<void()> onStarted)> ContinueCollectionLevel =
      [](int, std::function<void()>) {};
  // The collection screen, showing the collection it showed last.
  static inline std::function<void()> OpenCollection = [] {};
  // The chest of the collection picture completed last in this run was taken.
  static inline std::function<void()> CollectionChestTaken = [] {};
};

}  // namespace game
