#pragma once
// Internal to the catalogue records: JSON conversions of the records that nest in others,
// and the strict reading shared by every record's Parse. Include only in .cpp files: it
// pulls in the JSON library.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/storage/Json.h"
#include "game/catalogue/DifferenceLibraryPic.h"
#include "game/catalogue/PicConfig.h"

namespace game {

void to_json(engine::Json& j, const PicConfig& pic);
void from_json(const engine::Json& j, PicConfig& pic);
void to_json(engine::Json& j, const DifferenceLibraryPic& pic);
void from_json(const engine::Json& j, DifferenceLibraryPic& pic);

}  // namespace game

namespace game::catalogue_json {

// {"x": float, "y": float}
engine::Json PointToJson(engine::Vector2 point);
engine::Vector2 PointFromJson(const engine::Json& j);

// Writes the base fields of a picture reference into `j` (in their order).
void WritePicFields(engine::Json& j, const PicConfig& pic);
// Reads the base fields; absent keys keep their values. Throws JsonFieldError on a wrong type.
void ReadPicFields(const engine::Json& j, PicConfig& pic);

// A limit broken while reading: the record is refused.
[[noreturn]] void Refuse(std::string reason);
// Refuses a text longer than maxBytes (with the field's path in the message).
void CheckText(const std::string& text, std::string_view path, std::size_t maxBytes);
void CheckCount(std::size_t count, std::string_view path, std::size_t maxCount);

// The list under `key` as an array of its items' JSON.
template <class List>
void WriteList(engine::Json& j, const char* key, const List& items) {
  engine::Json array = engine::Json::array();
  for (const auto& item : items) array.push_back(item);
  j[key] = std::move(array);
}
// Reads the list under `key`, refusing the record when it holds more than maxCount items (checked
// before any item is read, so an oversized list costs no item conversions).
template <class List>
void ReadCappedList(const engine::Json& j, const char* key, std::size_t maxCount, List& items) {
  if (auto it = j.find(key); it != j.end() && it->is_array()) CheckCount(it->size(), key, maxCount);
  engine::JsonReadMember(j, key, items);
}

// Reads a top-level JSON object into T (T's from_json does the work and checks limits).
// Never throws; on failure gives nullopt and the reason.
template <class T>
std::optional<T> ParseRecord(std::string_view text, std::size_t maxBytes, std::string* error) {
  if (text.size() > maxBytes) {
    if (error) *error = "the text is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(maxBytes);
    return std::nullopt;
  }
  return engine::FromEngineJson<T>(text, error);
}

// Compact, or indented by two blanks.
std::string Dump(const engine::Json& j, bool indented);

}  // namespace game::catalogue_json
