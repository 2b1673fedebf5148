#pragma once
// The packaged main levels: entry n - 1 of LevelPaths is the picture id of main level n.
// A packaged data asset at the address "GameConfigs/PackageLevelConfig" (a "record:PackageLevelConfig" asset):
//
//   {"LevelPaths": ["15_176_meadow", "15_257_meadow", "15_450_meadow", "15_179_meadow"]}
//
// DefaultLevelPaths stands in whenever the asset cannot be loaded or its list is missing or
// empty; the sample content ships these four pictures. Reading is strict: a wrong type, a
// text larger than kMaxTextBytes or more than kMaxLevels entries refuse the record.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct PackageLevelConfig {
  static constexpr std::string_view addressablePath = "GameConfigs/PackageLevelConfig";
  static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxLevels = 1000;

  static const std::vector<std::string>& DefaultLevelPaths();

  std::vector<std::string> LevelPaths;

 private:
  void MakeValid();
 public:

  static std::optional<PackageLevelConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
  // The packaged table, loaded on first use; the default list stands in for a missing asset
  // (reported) or a missing or empty list.
  static std::shared_ptr<PackageLevelConfig> Instance();
  // The picture id of packaged level `level` (1 to the list's length), else "" and a report.
  std::string GetLevelID(int level);
  // Whether the id is one of the packaged pictures (exact, case-sensitive).
  bool IsPackagePicture(std::string_view pictureID);
  // Back to no loaded table (tests).
  static void ResetInstance();

  // The packaged-asset decoder (a "record:PackageLevelConfig" catalogue entry); throws on a refused text.
  static std::shared_ptr<PackageLevelConfig> FromAssetText(std::string_view text);
};

}  // namespace game
