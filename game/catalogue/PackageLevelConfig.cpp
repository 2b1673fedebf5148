/*
 * Reads the packaged level list and answers which picture belongs to a level and whether a picture
 * is packaged. Instance loads the asset once, copies it into the shared slot and lets MakeValid
 * fill an empty list with the defaults. GetLevelID and IsPackagePicture repeat that fill, so a
 * table that came straight from Parse works too.
 */
#include "game/catalogue/PackageLevelConfig.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "game/catalogue/CatalogueJson.h"
#include "game/catalogue/ContentLayout.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"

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
  // The entry count is checked before the strings are read, so an oversized list is refused
  // without being converted first.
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

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
std::shared_ptr<PackageLevelConfig>& Loaded() {
  static std::shared_ptr<PackageLevelConfig> instance;
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PackageLevelConfig::ResetInstance(); });

}  // namespace

void PackageLevelConfig::ResetInstance() { Loaded().reset(); }

void PackageLevelConfig::MakeValid() {
  if (LevelPaths.empty()) LevelPaths = DefaultLevelPaths();
}

std::shared_ptr<PackageLevelConfig> PackageLevelConfig::Instance() {
  auto& instance = Loaded();
  // Whatever the first call stored is final: after a failed load the defaults stay, and no new
  // load is tried until ResetInstance.
  if (instance) return instance;
  std::shared_ptr<PackageLevelConfig> asset;
  try {
    if (auto* manager = GameAssetManager::Instance()) asset = manager->LoadAsset<PackageLevelConfig>(std::string(addressablePath));
  } catch (const std::exception&) {
    asset = nullptr;  // reported below as a failed load
  }
  if (asset) {
    // A copy is kept, so MakeValid fills this table and not the object the asset manager handed
    // out.
    instance = std::make_shared<PackageLevelConfig>(*asset);
  } else {
    FirebaseExtension::LogException(
        NullReferenceException("Load PackageLevelConfig failed, address:" + std::string(addressablePath)),
        "Use default PackageLevelConfig fallback.");
    instance = std::make_shared<PackageLevelConfig>();
  }
  instance->MakeValid();
  return instance;
}

std::string PackageLevelConfig::GetLevelID(int level) {
  MakeValid();
  // Level 1 reads index 0, and with four entries level 4 is the last accepted. The lower bound is
  // tested first because level 0 would pass the size test and read index -1.
  if (level >= 1 && static_cast<std::size_t>(level) <= LevelPaths.size()) return LevelPaths[level - 1];
  FirebaseExtension::LogException(std::out_of_range("PackageLevelConfig level out of range, level:" + std::to_string(level)));
  return {};
}

bool PackageLevelConfig::IsPackagePicture(std::string_view pictureID) {
  // An empty id is answered before the search, so an empty entry in the list cannot match it.
  if (pictureID.empty()) return false;
  MakeValid();
  return std::find(LevelPaths.begin(), LevelPaths.end(), pictureID) != LevelPaths.end();
}

}  // namespace game
