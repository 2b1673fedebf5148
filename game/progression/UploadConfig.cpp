/*
 * Converts the two upload switches from and to JSON text, starting from the default record so that
 * a partial text changes only what it names.
 */
#include "game/progression/UploadConfig.h"

#include "engine/storage/Json.h"

namespace game {

namespace {
// Accepts only a real JSON boolean: 0 or "false" leaves the switch as it was.
void ReadBool(const engine::Json& json, const char* key, bool& out) {
  if (auto it = json.find(key); it != json.end() && it->is_boolean()) out = it->get<bool>();
}
}  // namespace

UploadConfig UploadConfig::Parse(const std::string& text) {
  UploadConfig config = CreateDefaultConfig();
  std::optional<engine::Json> json = engine::ParseJson(text);
  if (!json || !json->is_object()) return config;
  ReadBool(*json, "upload_db", config.upload_db);
  ReadBool(*json, "upload_firestore", config.upload_firestore);
  return config;
}

std::string UploadConfig::ToJsonText() const {
  engine::Json json = engine::Json::object();
  json["upload_db"] = upload_db;
  json["upload_firestore"] = upload_firestore;
  return engine::DumpJson(json);
}

}  // namespace game
