#pragma once
// The cloud copy of the player record: the document "users"/<user id>. A field missing from
// a document reads as its zero value (none for the list).
#include <optional>
#include <string>
#include <vector>

#include "engine/storage/Json.h"
#include "game/progression/UserData.h"

namespace game {

class FireStoreUserData {
 public:
  std::string _udid;
  std::string _name;
  std::string _country;
  int _gold = 0;
  int _chestBonusFinishLevel = 0;
  int _level = 0;
  int _specialLevel = 0;       // written as 0, never read back
  int _specialLevelState = 0;  // ESpecialLevelState::None, never read back
  bool _noAD = false;
  bool _hasBuyProp = false;
  int _playLevel = 0;
  std::optional<std::vector<std::string>> _purchasedAtlas;

  static FireStoreUserData FromUserData(UserData& data);
  // A record with its constructor's values, overwritten by the document's fields.
  UserData ToUserData() const;

  engine::Json ToDocument() const;
  // Fields of the wrong kind read as missing; null only for a value that is not an object.
  static std::optional<FireStoreUserData> FromDocument(const engine::Json& document);
  // The log form: the eleven pairs from "_udid" to "_playLevel".
  std::string ToString() const;
};

}  // namespace game
