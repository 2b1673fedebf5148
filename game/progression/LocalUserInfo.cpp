/*
 * Changes the values of the device-only record and saves the whole record after a change. The
 * simple setters share Store, which assigns before saving, so the saved copy includes the new
 * value. The start-up methods may be repeated: they compare a stored day with today or keep a
 * maximum, so a second call on the same day alters no counter.
 */
#include "game/progression/LocalUserInfo.h"

#include <algorithm>

#include "engine/storage/Preferences.h"
#include "game/foundation/DebugToolsGate.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/TimeUtility.h"

namespace game {

// The fields hold the disabled sense, so false switches both on. Other fields keep their current
// values and are saved with them.
void LocalUserInfo::InitLocalUserData() {
  _isDisableNotification = false;
  _isDisableVirbation = false;
  SaveLocalUserData();
}

void LocalUserInfo::SaveLocalUserData() const { StorageTool::SaveClassToLocal(*this); }

// Like the setters below, this saves the full record even when the value is unchanged, so avoid
// calling them in a tight loop.
void LocalUserInfo::SetIsDisableNotification(bool value) { Store(_isDisableNotification, value); }
void LocalUserInfo::SetIsDisableVibration(bool value) { Store(_isDisableVirbation, value); }
void LocalUserInfo::SetIsUserOperateLevelScale(bool value) { Store(_isUserOperateLevelScale, value); }
void LocalUserInfo::SetIsCheatUser(bool value) { Store(_isCheatUser, value); }
void LocalUserInfo::SetIsLevelCheatShowFrame(bool value) { Store(_isLevelCheatShowFrame, value); }
void LocalUserInfo::SetHasShowSpecialGuide(bool value) { Store(_hasShowSpecialGuide, value); }
void LocalUserInfo::SetSpecialADNum(int value) { Store(_specialADNum, value); }
void LocalUserInfo::SetLastLoginGameTime(int value) { Store(_lastLoginGameTime, value); }
void LocalUserInfo::SetHasFinishRate(bool value) { Store(_hasFinishRate, value); }
void LocalUserInfo::SetHasShowRate(bool value) { Store(_hasShowRate, value); }
void LocalUserInfo::SetGapDays(int value) { Store(_gapDays, value); }
void LocalUserInfo::SetLastGameTime(DateTime value) { Store(_lastGameTime, value); }
void LocalUserInfo::SetLastPopRateGameTime(DateTime value) { Store(_lastPopRateGameTime, value); }
void LocalUserInfo::SetTchTime(DateTime value) { Store(_tchTime, value); }
void LocalUserInfo::SetLevelEndSuccessCount(int value) { Store(_levelEndSuccessCount, value); }
void LocalUserInfo::SetEventTestIndex(int value) { Store(_eventTestIndex, value); }

void LocalUserInfo::SetIsCheatModule(bool on) {
  _isCheatModule = on;
  engine::Preferences::Instance().SetInt("Cheat_IsOpenCheat", on ? 1 : 0);
  SaveLocalUserData();
  // The lasting mark is set only the first time; switching the mode off leaves it in place.
  if (on && !_isCheatUser) {
    _isCheatUser = true;
    SaveLocalUserData();
  }
  // Developer mode opens the debug panel's handle, and switching it off destroys the panel.
  if (on && DebugToolsGate::InitDebugPanel) DebugToolsGate::InitDebugPanel();
  // The panel hooks may be unset, in which case only the stored mode changes.
  if (!on && DebugToolsGate::DestroyDebugPanel) DebugToolsGate::DestroyDebugPanel();
}

void LocalUserInfo::InitUserGapDay() {
  // A start day is the player's own calendar day; the record keeps it as a local date, as the
  // files of earlier versions do.
  const DateTime today = TimeUtility::GetCurrentTime().ToLocalTime().Date();
  // Tests for a different date, not a later one, so a clock set back counts as a new day too.
  // Skipped days are not added: a count of 4 becomes 5 even after a week away.
  if (today == _lastGameTime) return;
  _lastGameTime = today;
  _gapDays += 1;
  SaveLocalUserData();
}

void LocalUserInfo::CheckLevelEndSuccessCount(int mainLevel) {
  // The level before mainLevel is the last one done, so 21 gives 20. The maximum keeps a lower
  // level from reducing the count.
  _levelEndSuccessCount = std::max(_levelEndSuccessCount, mainLevel - 1);
  SaveLocalUserData();
}

void LocalUserInfo::CheckTchValue() {
  // The system's UTC day, without the developer time offset.
  const DateTime today = DateTime::UtcNow().Date();
  // The setter can store a time of day, so only the date part is compared.
  if (today != _tchTime.Date()) {
    SPOTDIFF_LOG("LocalUserInfo", "重置用户当天太极数据");
    _tchTime = today;
  }
  SaveLocalUserData();
}

int LocalUserInfo::GetLastPopGapPassDays() const {
  const std::int64_t ticks = TimeUtility::GetCurrentTime().Ticks() - _lastPopRateGameTime.Ticks();
  // Integer division drops the part day: 47 hours give 1. A stamp 30 hours in the future gives -1.
  return static_cast<int>(ticks / DateTime::kTicksPerDay);
}

// This field is public, and assigning it directly would not save; going through Store does.
void LocalUserInfo::UpdateWorldRankTime(int timeStamp) { Store(LastWorldRankTime, timeStamp); }
void LocalUserInfo::UpdateCountryRankTime(int timeStamp) { Store(LastCountryRankTime, timeStamp); }

}  // namespace game
