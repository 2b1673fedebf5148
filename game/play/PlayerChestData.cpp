/*
 * Keeps the chest fragment count in memory and mirrors it to one JSON preference. The record is
 * read at first use, and changes to the count are written at once. Progress and unlocking go
 * through hooks installed from outside, which are held apart from the record, so dropping the
 * record leaves them in place. A registered reset clears both.
 */
#include "game/play/PlayerChestData.h"

#include <exception>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {
namespace {

// The member names are the JSON keys, so renaming one loses the value in records already stored.
struct StoredChestData {
  int _levelDebris = 0;
  bool IsUnlockNewLevel = false;
};
SPOTDIFF_JSON_FIELDS(StoredChestData, _levelDebris, IsUnlockNewLevel)

std::unique_ptr<PlayerChestData>& Held() {
  static std::unique_ptr<PlayerChestData> held;
  return held;
}

SpecialProgressHooks& InstalledHooks() {
  static SpecialProgressHooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  Held().reset();
  InstalledHooks() = {};
});

}  // namespace

PlayerChestData& PlayerChestData::Instance() {
  auto& held = Held();
  if (held) return *held;
  held = std::make_unique<PlayerChestData>();
  const std::string text = engine::Preferences::Instance().GetString(kPrefKey, "");
  // First run: the defaults are written at once, so a record exists from then on.
  if (text.empty()) {
    held->Save();
    return *held;
  }
  StoredChestData stored;
  std::string error;
  // Parsed into a separate struct, so a failed parse leaves the held record at 0 and false. The
  // unreadable text stays stored until the next Save.
  if (engine::FromEngineJsonInto(text, stored, &error)) {
    held->_levelDebris = stored._levelDebris;
    held->IsUnlockNewLevel = stored.IsUnlockNewLevel;
  } else {
    GameLog::LogError("PlayerChestData", "unreadable record, starting from 0 fragments: " + error);
  }
  return *held;
}

// Destroys the object, so references obtained from Instance earlier must not be used afterwards.
void PlayerChestData::Dispose() { Held().reset(); }

void PlayerChestData::SetSpecialProgressHooks(SpecialProgressHooks hooks) { InstalledHooks() = std::move(hooks); }

const SpecialProgressHooks& PlayerChestData::Hooks() { return InstalledHooks(); }

void PlayerChestData::SetLevelDebris(int value) {
  _levelDebris = value;
  Save();
}

void PlayerChestData::Save() const {
  engine::Preferences::Instance().SetString(kPrefKey, engine::ToEngineJson(StoredChestData{_levelDebris, IsUnlockNewLevel}));
}

// Not capped at 1: 9 fragments give 0.45 at a cost of 20, but 1.5 at a cost of 4, which counts as
// 6. A hook that throws is logged and the divisor is 6.
float PlayerChestData::GetProgress() const {
  int divisor = kMinUnlockCost;
  try {
    if (const auto& cost = Hooks().unlockingLevelCost) {
      if (std::optional<int> unlocking = cost(); unlocking && *unlocking > kMinUnlockCost - 1) divisor = *unlocking;
    }
  } catch (const std::exception& e) {
    GameLog::LogError(std::string("PlayerChestData.GetProgress: ") + e.what());
    FirebaseExtension::LogException(e);
    divisor = kMinUnlockCost;
  }
  return static_cast<float>(_levelDebris) / static_cast<float>(divisor);
}

void PlayerChestData::AddLevelDebris(const std::function<void()>& then) {
  _levelDebris += RemoteConfigManager::Instance().Chest_Debris();
  Save();
  const auto& hooks = Hooks();
  // With true the hook also remembers the first unlocked level, which the preload below depends
  // on.
  IsUnlockNewLevel = hooks.unlockSpecialLevel ? hooks.unlockSpecialLevel(true) : false;
  if (IsUnlockNewLevel && _curSpecialLevelData && hooks.preloadPicture)
    hooks.preloadPicture(*_curSpecialLevelData, _curSpecialLevelIndex);
  // Runs whether or not a level was unlocked.
  if (then) then();
}

}  // namespace game
