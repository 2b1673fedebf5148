/*
 * Converts library pictures and their list between JSON and structs, with the fields shared with
 * PicConfig handled by the catalogue_json helpers. Parse and ToJson are the text entry points and
 * reach these conversions for the list and each picture in it.
 */
#include "game/catalogue/DifferenceLibraryPic.h"

#include "game/catalogue/CatalogueJson.h"

namespace game {

void to_json(engine::Json& j, const DifferenceLibraryPic& pic) {
  // Replaces whatever j held with an empty object before the members are added.
  j = engine::Json::object();
  catalogue_json::WritePicFields(j, pic);
  engine::JsonWriteMember(j, "median", pic.median);
  j["time"] = pic.time;
  j["rate_score"] = pic.rate_score;
}

void from_json(const engine::Json& j, DifferenceLibraryPic& pic) {
  if (!engine::json_detail::BeginRecord(j, "DifferenceLibraryPic")) return;
  catalogue_json::ReadPicFields(j, pic);
  engine::JsonReadMember(j, "median", pic.median);
  engine::JsonReadMember(j, "time", pic.time);
  engine::JsonReadMember(j, "rate_score", pic.rate_score);
}

void to_json(engine::Json& j, const DifferenceLibraryConfig& config) {
  j = engine::Json::object();
  catalogue_json::WriteList(j, "datas", config.datas);
}

void from_json(const engine::Json& j, DifferenceLibraryConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "DifferenceLibraryConfig")) return;
  // The cap goes into the read itself, so an oversized list is refused here, not by callers.
  catalogue_json::ReadCappedList(j, "datas", DifferenceLibraryConfig::kMaxPictures, config.datas);
}

std::optional<DifferenceLibraryConfig> DifferenceLibraryConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<DifferenceLibraryConfig>(text, kMaxTextBytes, error);
}

std::string DifferenceLibraryConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
