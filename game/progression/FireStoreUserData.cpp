#include "game/progression/FireStoreUserData.h"

#include "engine/storage/RecordJson.h"

namespace game {

using engine::RecordForms;

FireStoreUserData::FireStoreUserData() { engine::ClearRecordFields(_fields, RecordForms::Cloud); }

FireStoreUserData FireStoreUserData::FromUserData(UserData& data) {
  // Must come before the copy so that a newly created list is copied too; it can change the
  // caller's record.
  data.PurchasedAtlas();
  FireStoreUserData cloud;
  engine::CopyRecordFields(data, cloud._fields, RecordForms::Cloud);
  return cloud;
}

UserData FireStoreUserData::ToUserData() const {
  UserData data;
  engine::CopyRecordFields(_fields, data, RecordForms::Cloud);
  // Runs last so that it also covers the values taken from the cloud.
  data.Normalise();
  return data;
}

engine::Json FireStoreUserData::ToDocument() const { return engine::RecordToJson(_fields, RecordForms::Cloud); }

std::optional<FireStoreUserData> FireStoreUserData::FromDocument(const engine::Json& document) {
  if (!document.is_object()) return std::nullopt;
  FireStoreUserData cloud;
  engine::RecordFromJson(document, cloud._fields, RecordForms::Cloud);
  return cloud;
}

std::string FireStoreUserData::ToString() const { return engine::RecordFieldsText(_fields, RecordForms::Cloud); }

}  // namespace game
