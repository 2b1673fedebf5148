/*
 * Converts a picture's level record between JSON text and the struct. Parse hands the text and its
 * size limit to the shared record parser, and from_json checks the fields, throwing a field error
 * at the first bad one. Writing goes the other way through to_json.
 */
#include "game/catalogue/LevelData.h"

#include "game/catalogue/CatalogueJson.h"

namespace game {

namespace {

// A missing or null array leaves `out` as it was.
void ReadPoints(const engine::Json& j, const char* name, std::vector<engine::Vector2>& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) throw engine::JsonFieldError(name, std::string("expected an array, got ") + it->type_name());
  // The count is checked before the reserve, so an oversized array costs no memory for points.
  catalogue_json::CheckCount(it->size(), name, LevelData::kMaxDifferences);
  // Points gather in a local vector, so a bad entry halfway leaves `out` unchanged.
  std::vector<engine::Vector2> points;
  points.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    try {
      points.push_back(catalogue_json::PointFromJson((*it)[i]));
    } catch (const engine::JsonFieldError& e) {
      // Adds the field and zero-based index to the error: a bad third entry is reported under
      // "DiffPos[2]".
      throw e.Within(std::string(name) + "[" + std::to_string(i) + "]");
    }
  }
  out = std::move(points);
}

}  // namespace

void to_json(engine::Json& j, const LevelData& data) {
  j = engine::Json::object();
  j["ID"] = data.ID;
  j["DiffCount"] = data.DiffCount;
  j["DesignSize"] = catalogue_json::PointToJson(data.DesignSize);
  engine::Json pos = engine::Json::array();
  for (auto p : data.DiffPos) pos.push_back(catalogue_json::PointToJson(p));
  j["DiffPos"] = std::move(pos);
  if (data.HasDiffFramePos()) {
    engine::Json frames = engine::Json::array();
    for (auto p : data.DiffFramePos) frames.push_back(catalogue_json::PointToJson(p));
    j["DiffFramePos"] = std::move(frames);
  }
}

void from_json(const engine::Json& j, LevelData& data) {
  if (!engine::json_detail::BeginRecord(j, "LevelData")) return;
  engine::JsonReadMember(j, "ID", data.ID);
  catalogue_json::CheckText(data.ID, "ID", LevelData::kMaxIdBytes);
  engine::JsonReadMember(j, "DiffCount", data.DiffCount);
  // An absent or null size keeps the default.
  if (auto it = j.find("DesignSize"); it != j.end() && !it->is_null()) {
    try {
      data.DesignSize = catalogue_json::PointFromJson(*it);
    } catch (const engine::JsonFieldError& e) {
      throw e.Within("DesignSize");
    }
  }
  ReadPoints(j, "DiffPos", data.DiffPos);
  ReadPoints(j, "DiffFramePos", data.DiffFramePos);
}

std::optional<LevelData> LevelData::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<LevelData>(text, kMaxTextBytes, error);
}

std::string LevelData::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
