#pragma once
// The player record, kept whole in its record file and uploaded to the cloud.
#include <string>

#include "game/foundation/RecordSchema.h"

namespace game {

class UserData {
 public:
  std::string udid;  // the player id: the cloud account's user id
  int level = 1;     // the next main level to play
  int gold = 0;
  bool noAD = false;  // the no-ads entitlement; stored once the record's full field list is built

  void SetPlayerID(const std::string& id, bool isSave);
  void SetPlayerLevel(int newLevel, bool isSave);
  // Writes the record when it was marked for saving.
  void SaveUserData();
  void MarkSave() { _isSave = true; }

  static void DescribeRecord(RecordSchema<UserData>& schema) {
    schema.Name("UserData").Field("udid", &UserData::udid).Field("level", &UserData::level).Field("gold", &UserData::gold);
  }

 private:
  bool _isSave = false;
};

}  // namespace game
