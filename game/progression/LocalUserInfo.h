#pragma once
// The device-only record: settings, flags and counters that never leave the device.
#include <functional>

#include "game/foundation/RecordSchema.h"

namespace game {

class LocalUserInfo {
 public:
  bool isCheatUser = false;  // permanent: developer mode was on once

  bool IsCheatModule() const { return _isCheatModule; }
  // Stores developer mode and mirrors it into the debug options' preference; on also marks the
  // player as a developer-mode user for good.
  void SetIsCheatModule(bool on);
  bool IsDisableVibration() const { return _isDisableVibration; }
  void SetIsDisableVibration(bool disable);

  void SaveLocalUserData() const;

  static void DescribeRecord(RecordSchema<LocalUserInfo>& schema) {
    schema.Name("LocalUserInfo")
        .Field("isCheatUser", &LocalUserInfo::isCheatUser)
        .Field("_isCheatModule", &LocalUserInfo::_isCheatModule)
        .Field("_isDisableVibration", &LocalUserInfo::_isDisableVibration);
  }

 private:
  bool _isCheatModule = false;
  bool _isDisableVibration = false;
};

}  // namespace game
