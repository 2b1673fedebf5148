#include "game/catalogue/PackageLevelConfig.h"

#include <stdexcept>

#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"

namespace game {

const std::vector<std::string>& PackageLevelConfig::DefaultLevelPaths() {
  static const std::vector<std::string> paths = {"15_176_meadow", "15_257_meadow", "15_450_meadow",
                                                 "15_179_meadow"};
  return paths;
}

void to_json(engine::Json& j, const PackageLevelConfig& config) {
  j = engine::Json::object();
  j["LevelPaths"] = config.LevelPaths;
}

void from_json(const engine::Json& j, PackageLevelConfig& config) {
  if (!engine::json_detail::BeginRecord(j, "PackageLevelConfig")) return;
  if (auto it = j.find("LevelPaths"); it != j.end() && it->is_array()) {
    catalogue_json::CheckCount(it->size(), "LevelPaths", PackageLevelConfig::kMaxLevels);
  }
  engine::JsonReadMember(j, "LevelPaths", config.LevelPaths);
  for (std::size_t i = 0; i < config.LevelPaths.size(); ++i) {
    catalogue_json::CheckText(config.LevelPaths[i], "LevelPaths[" + std::to_string(i) + "]",
                              content::kMaxContentNameBytes * 2);
  }
}

std::optional<PackageLevelConfig> PackageLevelConfig::Parse(std::string_view text, std::string* error) {
  return catalogue_json::ParseRecord<PackageLevelConfig>(text, kMaxTextBytes, error);
}

std::string PackageLevelConfig::ToJson(bool indented) const {
  engine::Json j = *this;
  return catalogue_json::Dump(j, indented);
}

std::shared_ptr<PackageLevelConfig> PackageLevelConfig::FromAssetText(std::string_view text) {
  std::string error;
  auto config = Parse(text, &error);
  if (!config) throw std::runtime_error("PackageLevelConfig: " + error);
  return std::make_shared<PackageLevelConfig>(std::move(*config));
}

}  // namespace game
