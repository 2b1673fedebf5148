/*
 * Turns the special level list between its JSON text and SpecialLevelConfig, and looks up entries
 * by index. Parse and ToJson pass the text to the shared catalogue helpers, which call the
 * from_json and to_json pairs here, so each pair must use the same member names.
 */
#include "game/catalogue/SpecialLevelConfig.h"

#include "game/catalogue/CatalogueJson.h"

namespace game {

void to_json(engine::Json& j, const SpecialPicConfig& pic) {
  j = engine::Json::object();
  catalogue_json::WritePicFields(j, pic);
  j["_unlockLevelDebris"] = pic._unlockLevelDebris;
}

void from_json(const engine::Json& j, SpecialPicConfig& pic) {
  if (!engine::json_detail::BeginRecord(j, "SpecialPicConfig")) return;
  catalogue_json::ReadPicFields(j, pic);
  engine::JsonReadMember(j, "_unlockLevelDebris", pic._unlockLevelDebris);
}

void to_json(engine::Json& j, const SpecialLevelConfig& config) {
  j = engine::Json::object();
  catalogue_json::WriteList(j, "pics", config.pics);
}

void from_json(const engine::Json& j, SpecialLevelConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "SpecialLevelConfig")) return;
  catalogue_json::ReadCappedList(j, "pics", SpecialLevelConfig::kMaxLevels, config.pics);
}

// The pointer refers into pics, so it ends when the list is replaced or resized. With 3 entries, 0
// to 2 give an entry, while -1 and 3 give none.
const SpecialPicConfig* SpecialLevelConfig::GetSpecialPicConfig(int level) const {
  if (level < 0 || level >= LevelCount()) return nullptr;
  return &pics[static_cast<std::size_t>(level)];
}

std::string SpecialLevelConfig::GetLevelID(int level) const {
  const SpecialPicConfig* pic = GetSpecialPicConfig(level);
  return pic ? pic->id : std::string();
}

std::optional<SpecialLevelConfig> SpecialLevelConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<SpecialLevelConfig>(text, kMaxTextBytes, error);
}

std::string SpecialLevelConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
