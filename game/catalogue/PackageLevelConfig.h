#pragma once
// The packaged main levels: entry n - 1 of LevelPaths is the picture id of level n.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PackageLevelConfig {
 public:
  static constexpr const char* addressablePath = "GameConfigs/PackageLevelConfig";

  std::vector<std::string> LevelPaths;

  // Throws on text that is no such record.
  static std::shared_ptr<PackageLevelConfig> FromAssetText(std::string_view text);
};

}  // namespace game
