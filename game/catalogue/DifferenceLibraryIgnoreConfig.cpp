/*
 * Converts the ignore list to and from JSON under fixed size limits. Parse checks the length of
 * the text before parsing it, then the list's reader checks the item count, and each item checks
 * its own two strings. A single item over a limit refuses the whole list, and Parse then returns
 * nullopt with the reason.
 */
#include "game/catalogue/DifferenceLibraryIgnoreConfig.h"

#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"

namespace game {

void to_json(engine::Json& j, const IgnoreItem& item) {
  j = engine::Json::object();
  j["type"] = item.type;
  j["id"] = item.id;
}

void from_json(const engine::Json& j, IgnoreItem& item) {
  if (!engine::json_detail::BeginRecord(j, "IgnoreItem")) return;
  engine::JsonReadMember(j, "type", item.type);
  // The text is checked after it has been read into the item, so an item is not usable once this
  // has thrown.
  catalogue_json::CheckText(item.type, "type", content::kMaxContentNameBytes);
  engine::JsonReadMember(j, "id", item.id);
  // An id may be twice as long as a type: 2 * 128 = 256 bytes.
  catalogue_json::CheckText(item.id, "id", content::kMaxContentNameBytes * 2);
}

void to_json(engine::Json& j, const DifferenceLibraryIgnoreConfig& config) {
  j = engine::Json::object();
  catalogue_json::WriteList(j, "datas", config.datas);
}

void from_json(const engine::Json& j, DifferenceLibraryIgnoreConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "DifferenceLibraryIgnoreConfig")) return;
  catalogue_json::ReadCappedList(j, "datas", DifferenceLibraryIgnoreConfig::kMaxItems, config.datas);
}

std::optional<DifferenceLibraryIgnoreConfig> DifferenceLibraryIgnoreConfig::Parse(std::string_view text,
                                                                                  std::string* error) {
  return catalogue_json::ParseRecord<DifferenceLibraryIgnoreConfig>(text, kMaxTextBytes, error);
}

std::string DifferenceLibraryIgnoreConfig::ToJson(bool indented) const {
  // This conversion calls the to_json above, which in turn converts each item through WriteList.
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
