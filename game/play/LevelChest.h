#pragma once
// The level chest that main-line and event wins fill: the wins counted toward it live in the
// player record, the chest being filled in the chest list (ChestConfig). A win is counted when it
// is granted, in the commit that records the win; a full chest stays owed (its count at or past
// the chest's level_count) until its reward is granted, and the claim takes its wins off the count
// and moves to the next chest in the commit that grants the reward. An end screen only shows the
// count going from CountBeforeWin to Count and opens the chest screen once the chest is full.
#include "game/catalogue/ChestConfig.h"

namespace game {

class LevelChest {
 public:
  // One more win toward the chest; the record is saved.
  static void CountWin();
  static int Count();
  // The count the end screen's slider starts from: the one before the win it shows.
  static int CountBeforeWin();
  // The chest being filled, or none when the chest list lacks its id.
  static const ChestBonusItem* Current();
  static bool IsFull(const ChestBonusItem& chest) { return Count() >= chest.level_count; }
  // The chest's reward was granted: its wins leave the count (the record is saved) and the next
  // chest comes. Call it inside the group that grants the reward.
  static void Claim(const ChestBonusItem& chest);
  // The whole reward of a full chest in one commit: the coins, the chest used, and with
  // `fragments` one chest's fragments and the special levels they unlock.
  static void Grant(const ChestBonusItem& chest, int coins, bool fragments);
};

}  // namespace game
