#pragma once
// The cloud copy of the player record: the document "users"/<user id>, made of the fields that
// UserData's field list gives to the cloud form (and two constants kept for older versions).
// A field missing from a document reads as its zero value (none for the list).
#include <optional>
#include <string>

#include "engine/storage/Json.h"
#include "game/progression/UserData.h"

namespace game {

class FireStoreUserData {
 public:
  // Every cloud field at its zero value.
  FireStoreUserData();

  // Creates the record's list of purchased collections when it has none, as the cloud copy always holds one.
  static FireStoreUserData FromUserData(UserData& data);
  // A record with its constructor's values, overwritten by the cloud fields.
  UserData ToUserData() const;

  engine::Json ToDocument() const;
  // Fields of the wrong kind read as missing; null only for a value that is not an object.
  static std::optional<FireStoreUserData> FromDocument(const engine::Json& document);
  // The document's level (0 when it has none).
  int Level() const { return _fields.Level(); }
  // The log form: the eleven pairs from "_udid" to "_playLevel".
  std::string ToString() const;

 private:
  UserData _fields;  // only its cloud fields count
};

}  // namespace game
