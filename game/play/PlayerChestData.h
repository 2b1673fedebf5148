#pragma once
// The chest fragments held toward the next special level, kept in the preference
// "PlayerChestData" as {"_levelDebris":N,"IsUnlockNewLevel":bool}. The special level last
// unlocked lives only in memory: after a restart a stored IsUnlockNewLevel offers nothing.
//
// Unlocking walks the special-level progress, which sits with the special levels; that area
// installs SpecialProgressHooks. Without them there is no special level to unlock.
#include <functional>
#include <memory>
#include <optional>

#include "game/catalogue/SpecialLevelConfig.h"

namespace game {

struct SpecialProgressHooks {
  // Cost (UnlockLevelDebris) of the special level being unlocked; none when none is.
  std::function<std::optional<int>()> unlockingLevelCost;
  // No special level is locked any more.
  std::function<bool()> isAllLevelUnlocked;
  // Spends fragments on the levels in list order while they cover the cost; with `remember` the
  // first one goes to CurSpecialLevelData/Index. True when one was unlocked.
  std::function<bool(bool remember)> unlockSpecialLevel;
  // Starts loading the picture of a special level, so its unlock screen can show it.
  std::function<void(const SpecialPicConfig&, int index)> preloadPicture;
  // Starts the first playable special level before the first locked one, running `onStarted` once
  // it plays; false when there is none.
  std::function<bool(std::function<void()> onStarted)> playWaitingLevel;
};

class PlayerChestData {
 public:
  static constexpr const char* kPrefKey = "PlayerChestData";
  // A special level cheaper than this still takes it.
  static constexpr int kMinUnlockCost = 6;

  static PlayerChestData& Instance();
  // Forgets the held record: the next Instance reads the preference again.
  static void Dispose();
  static void SetSpecialProgressHooks(SpecialProgressHooks hooks);
  static const SpecialProgressHooks& Hooks();

  int LevelDebris() const { return _levelDebris; }
  void SetLevelDebris(int value);
  const std::optional<SpecialPicConfig>& CurSpecialLevelData() const { return _curSpecialLevelData; }
  void SetCurSpecialLevelData(std::optional<SpecialPicConfig> data) { _curSpecialLevelData = std::move(data); }
  int CurSpecialLevelIndex() const { return _curSpecialLevelIndex; }
  void SetCurSpecialLevelIndex(int index) { _curSpecialLevelIndex = index; }

  void Save() const;
  // Fill of the special-level button: fragments over the unlocking cost (6 when lower or none).
  float GetProgress() const;
  // One chest's fragments ("chest_debris"), then every special level they now pay for; `then` runs last.
  void AddLevelDebris(const std::function<void()>& then);
  void ResetChest() {}

  bool IsUnlockNewLevel = false;

 private:
  int _levelDebris = 0;
  std::optional<SpecialPicConfig> _curSpecialLevelData;
  int _curSpecialLevelIndex = -1;
};

}  // namespace game
