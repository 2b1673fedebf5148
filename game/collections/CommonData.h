#pragma once
// Small event facts kept in "NativeData/CommonData.json": the number of event levels won, which
// the daily-task entry, the home screen and the interstitial gate add to the player's level, and
// whether each event was opened before. Nothing in the game raises the count; an existing file's
// value is read, else 0.
#include <map>
#include <string>

#include "game/foundation/NativeDataBase.h"

namespace game {

class CommonData : public NativeDataBase<CommonData> {
 public:
  int EventPassLevelCount = 0;
  std::map<std::string, bool> EventFistOpen;

  // A name not seen before is added as false (and saved) first.
  bool GetEventFistOpen(const std::string& eventName);
  void SetEventFistOpen(const std::string& eventName, bool value);
};

SPOTDIFF_JSON_FIELDS(CommonData, EventPassLevelCount, EventFistOpen)

}  // namespace game
