#pragma once
// The device-only record: settings, flags, counters and time stamps that never leave the
// device. Every property setter stores the value and saves the whole record.
#include "game/foundation/DateTime.h"
#include "engine/storage/RecordFields.h"

namespace game {

class LocalUserInfo {
 public:
  // Plain fields: their writers save the record themselves.
  int LastUploadUserTime = 0;   // Unix seconds of the last cloud upload (or skipped one)
  int LastWorldRankTime = 0;    // Unix seconds of the last world leaderboard read
  int LastCountryRankTime = 0;  // Unix seconds of the last country leaderboard read
  bool IsShowEventTrophyRedDot = false;
  int iap_coin = 0;     // coins received as shop purchases
  int noniap_coin = 0;  // coins received any other way

  // First start: notifications and haptics on; saved.
  void InitLocalUserData();
  void SaveLocalUserData() const;

  bool IsDisableNotification() const { return _isDisableNotification; }
  void SetIsDisableNotification(bool value);
  bool IsDisableVibration() const { return _isDisableVirbation; }
  void SetIsDisableVibration(bool value);
  bool IsUserOperateLevelScale() const { return _isUserOperateLevelScale; }
  void SetIsUserOperateLevelScale(bool value);
  // Developer mode was on at least once; never cleared by the game.
  bool IsCheatUser() const { return _isCheatUser; }
  void SetIsCheatUser(bool value);
  bool IsCheatModule() const { return _isCheatModule; }
  // Stores developer mode and mirrors it into the debug options' preference; on also marks the
  // player as a developer-mode user for good.
  void SetIsCheatModule(bool on);
  bool IsLevelCheatShowFrame() const { return _isLevelCheatShowFrame; }
  void SetIsLevelCheatShowFrame(bool value);
  bool HasShowSpecialGuide() const { return _hasShowSpecialGuide; }
  void SetHasShowSpecialGuide(bool value);
  int SpecialADNum() const { return _specialADNum; }
  void SetSpecialADNum(int value);
  int LastLoginGameTime() const { return _lastLoginGameTime; }
  void SetLastLoginGameTime(int value);
  bool HasFinishRate() const { return _hasFinishRate; }
  void SetHasFinishRate(bool value);
  bool HasShowRate() const { return _hasShowRate; }
  void SetHasShowRate(bool value);
  int GapDays() const { return _gapDays; }
  void SetGapDays(int value);
  DateTime LastGameTime() const { return _lastGameTime; }
  void SetLastGameTime(DateTime value);
  DateTime LastPopRateGameTime() const { return _lastPopRateGameTime; }
  void SetLastPopRateGameTime(DateTime value);
  DateTime TchTime() const { return _tchTime; }
  void SetTchTime(DateTime value);
  int LevelEndSuccessCount() const { return _levelEndSuccessCount; }
  void SetLevelEndSuccessCount(int value);
  int EventTestIndex() const { return _eventTestIndex; }
  void SetEventTestIndex(int value);

  // Start-up counters: one start day per calendar day of the game's clock; the level-end
  // success events already sent cover the levels done; the daily reset of the UTC day.
  void InitUserGapDay();
  void CheckLevelEndSuccessCount(int mainLevel);
  void CheckTchValue();

  // Whole days since the rating dialog was last shown, toward zero.
  int GetLastPopGapPassDays() const;
  void UpdateWorldRankTime(int timeStamp);
  void UpdateCountryRankTime(int timeStamp);

  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("LocalUserInfo")
        .Field("_isDisableNotification", &LocalUserInfo::_isDisableNotification)
        .Field("_isDisableVirbation", &LocalUserInfo::_isDisableVirbation)
        .Field("_isUserOperateLevelScale", &LocalUserInfo::_isUserOperateLevelScale)
        .Field("_isCheatUser", &LocalUserInfo::_isCheatUser)
        .Field("_isCheatModule", &LocalUserInfo::_isCheatModule)
        .Field("_isLevelCheatShowFrame", &LocalUserInfo::_isLevelCheatShowFrame)
        .Field("_hasShowSpecialGuide", &LocalUserInfo::_hasShowSpecialGuide)
        .Field("_specialADNum", &LocalUserInfo::_specialADNum)
        .Field("_lastLoginGameTime", &LocalUserInfo::_lastLoginGameTime)
        .Field("_hasFinishRate", &LocalUserInfo::_hasFinishRate)
        .Field("_hasShowRate", &LocalUserInfo::_hasShowRate)
        .Field("_gapDays", &LocalUserInfo::_gapDays)
        .Field("_lastGameTime", &LocalUserInfo::_lastGameTime)
        .Field("_lastPopRateGameTime", &LocalUserInfo::_lastPopRateGameTime)
        .Field("_tchTime", &LocalUserInfo::_tchTime)
        .Field("_levelEndSuccessCount", &LocalUserInfo::_levelEndSuccessCount)
        .Field("_eventTestIndex", &LocalUserInfo::_eventTestIndex)
        .Field("LastUploadUserTime", &LocalUserInfo::LastUploadUserTime)
        .Field("LastWorldRankTime", &LocalUserInfo::LastWorldRankTime)
        .Field("LastCountryRankTime", &LocalUserInfo::LastCountryRankTime)
        .Field("IsShowEventTrophyRedDot", &LocalUserInfo::IsShowEventTrophyRedDot)
        .Field("iap_coin", &LocalUserInfo::iap_coin)
        .Field("noniap_coin", &LocalUserInfo::noniap_coin);
  }

 private:
  template <class V>
  void Store(V& field, V value) {
    field = std::move(value);
    SaveLocalUserData();
  }

  bool _isDisableNotification = false;
  bool _isDisableVirbation = false;
  bool _isUserOperateLevelScale = false;
  bool _isCheatUser = false;
  bool _isCheatModule = false;
  bool _isLevelCheatShowFrame = false;
  bool _hasShowSpecialGuide = false;
  int _specialADNum = 0;
  int _lastLoginGameTime = 0;
  bool _hasFinishRate = false;
  bool _hasShowRate = false;
  int _gapDays = 0;
  DateTime _lastGameTime;
  DateTime _lastPopRateGameTime;
  DateTime _tchTime;
  int _levelEndSuccessCount = 0;
  int _eventTestIndex = -1;
};

}  // namespace game
