#include "game/catalogue/MainReplaceConfig.h"

#include "game/catalogue/CatalogueJson.h"

namespace game {

void to_json(engine::Json& j, const ReplacePicConfig& entry) {
  j = engine::Json::object();
  j["level"] = entry.level;
  j["pic"] = entry.pic;
}

void from_json(const engine::Json& j, ReplacePicConfig& entry) {
  if (!engine::json_detail::BeginRecord(j, "ReplacePicConfig")) return;
  engine::JsonReadMember(j, "level", entry.level);
  engine::JsonReadMember(j, "pic", entry.pic);
}

void to_json(engine::Json& j, const MainReplaceConfig& config) {
  j = engine::Json::object();
  j["country_codes"] = config.country_codes;
  engine::Json pics = engine::Json::array();
  for (const auto& entry : config.replace_pics) pics.push_back(entry);
  j["replace_pics"] = std::move(pics);
}

void from_json(const engine::Json& j, MainReplaceConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "MainReplaceConfig")) return;
  if (auto it = j.find("country_codes"); it != j.end() && it->is_array()) {
    catalogue_json::CheckCount(it->size(), "country_codes", MainReplaceConfig::kMaxEntries);
  }
  engine::JsonReadMember(j, "country_codes", config.country_codes);
  for (std::size_t i = 0; i < config.country_codes.size(); ++i) {
    catalogue_json::CheckText(config.country_codes[i], "country_codes[" + std::to_string(i) + "]", 64);
  }
  if (auto it = j.find("replace_pics"); it != j.end() && it->is_array()) {
    catalogue_json::CheckCount(it->size(), "replace_pics", MainReplaceConfig::kMaxEntries);
  }
  engine::JsonReadMember(j, "replace_pics", config.replace_pics);
}

bool MainReplaceConfig::TryGetReplaceLevel(int level, PicConfig& pic) const {
  for (const auto& entry : replace_pics) {
    if (entry.level == level) {
      pic = entry.pic;
      return true;
    }
  }
  pic = PicConfig{};
  return false;
}

std::optional<MainReplaceConfig> MainReplaceConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<MainReplaceConfig>(text, kMaxTextBytes, error);
}

std::string MainReplaceConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

}  // namespace game
