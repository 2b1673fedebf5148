#pragma once
// The player record, kept whole in its record file and copied to the cloud. Every setter
// saves the whole record when asked to.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "engine/storage/RecordFields.h"

namespace game {

class UserData {
 public:
  // The defaults of a record; the country is the device's.
  UserData();

  const std::string& UDID() const { return _udid; }
  const std::string& Name() const { return _name; }
  const std::string& Country() const { return _country; }
  int Gold() const { return _gold; }
  int ChestBonusFinishLevel() const { return _chestBonusFinishLevel; }
  int Level() const { return _level; }
  bool NoAD() const { return _noAD; }
  bool HasBuyProp() const { return _hasBuyProp; }
  bool IsNoUseTaskButton() const { return _isNoUseTaskButton; }
  int PlayLevel() const { return _playLevel; }
  bool EventTest() const { return _eventTest; }
  bool IsNewOldEventIsTest() const { return _isNewOldEventIsTest; }
  void SetIsNewOldEventIsTest(bool value);
  bool IsEventNewOld() const { return _isEventNewOld; }
  void SetIsEventNewOld(bool value);
  // Created empty on first access.
  std::vector<std::string>& PurchasedAtlas();
  void SetPurchasedAtlas(std::vector<std::string> atlas);
  bool HasPurchasedAtlasList() const { return _purchasedAtlas.has_value(); }

  // A new player's record: an 8-character random name, 10 coins, level 1; saved.
  void InitUserData();
  void SaveUserData(bool isSave);

  void SetPlayerID(const std::string& udid, bool isSave);
  void SetPlayerName(const std::string& name, bool isSave);
  void SetPlayerCountry(const std::string& country, bool isSave);
  void SetEventTEst(bool eventTest, bool isSave);
  // Never below 0; reports the balance as the "coin" user property.
  void SetPlayerGold(int gold, bool isSave);
  void SetPlayerLevel(int level, bool isSave);
  void AddPlayerPlayLevel(bool isSave);
  void DebugPlayLevel(int playLevel, bool isSave);
  void SetPlayerNoAD(bool noAD, bool isSave);
  void SetPlayerChestBonusFinishLevel(int value, bool isSave);
  void SetPlayerHasBuyProp(bool hasBuyProp, bool isSave);
  void SetIsNoUesTaskButton(bool b);

  // True when the id was not there yet; does not save.
  bool AddPurchasedAtlas(const std::string& atlasId);
  // Merges a copy read from the cloud: the higher progress and any entitlement win.
  void SetServerUserData(const UserData& data);
  // Higher level first.
  int CompareTo(const UserData& other) const;

  // Bounds of the stored numbers: far above any real player, low enough that the sums made
  // from them (the next levels, the level's grade band, coins plus a reward) cannot overflow.
  static constexpr int kMaxLevel = 10'000'000;
  static constexpr int kMaxGold = 1'000'000'000;
  // Brings every number a copy holds (file, JSON, the cloud, another player's row) into range.
  void Normalise(bool ownRecord = false);
  // The numbers Normalise would change, as "_level 2147483647, _gold -5"; "" when all are in range.
  std::string OutOfRange(bool ownRecord = false) const;
  bool IsNewUser() const { return _level == 1 && _gold == 10; }

  // The JSON form: the fields `_udid` to `_purchasedAtlas` under their own names.
  engine::Json ToJson() const;
  // Fields missing or of the wrong kind keep their defaults.
  static UserData FromJson(const engine::Json& json);

  // The one list of the record's fields: its file, its JSON form and its cloud copy (FireStoreUserData).
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    using engine::RecordForms;
    fields.Name("UserData")
        .Field("_userDataFile", &UserData::_userDataFile, RecordForms::File)
        .Field("_udid", &UserData::_udid, RecordForms::All)
        .Field("_name", &UserData::_name, RecordForms::All)
        .Field("_country", &UserData::_country, RecordForms::All)
        .Field("_gold", &UserData::_gold, RecordForms::All)
        .Field("_chestBonusFinishLevel", &UserData::_chestBonusFinishLevel, RecordForms::All)
        .Field("_level", &UserData::_level, RecordForms::All)
        // Kept in the cloud document for older versions: always 0 (no special level, state None), never read.
        .Constant("_specialLevel", 0, RecordForms::Cloud)
        .Constant("_specialLevelState", 0, RecordForms::Cloud)
        .Field("_noAD", &UserData::_noAD, RecordForms::All)
        .Field("_hasBuyProp", &UserData::_hasBuyProp, RecordForms::All)
        .Field("_isNoUseTaskButton", &UserData::_isNoUseTaskButton)
        .Field("_playLevel", &UserData::_playLevel, RecordForms::All)
        .Field("_eventTest", &UserData::_eventTest)
        .Field("_isNewOldEventIsTest", &UserData::_isNewOldEventIsTest)
        .Field("_isEventNewOld", &UserData::_isEventNewOld)
        .Field("_purchasedAtlas", &UserData::_purchasedAtlas, RecordForms::All);
  }

 private:
  friend class FireStoreUserData;

  std::string _userDataFile = "UserData";
  std::string _udid;
  std::string _name = "Player";
  std::string _country;
  int _gold = 10;
  int _chestBonusFinishLevel = 0;
  int _level = 1;
  bool _noAD = false;
  bool _hasBuyProp = false;
  bool _isNoUseTaskButton = false;
  int _playLevel = 0;
  bool _eventTest = false;
  bool _isNewOldEventIsTest = false;
  bool _isEventNewOld = false;
  std::optional<std::vector<std::string>> _purchasedAtlas;
};

}  // namespace game
