#pragma once
// The postcard event's picture library as the level catalogue sees it: pictures by difficulty,
// handed out for the event cache. Only the pick exists so far; the library is filled by the
// event set-up (or a test) through SetPictures.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game {

// One event picture: its id and the storage generations of its Android and iOS bundles.
struct AssetConfig {
  std::string name;
  std::string a_g;
  std::string i_g;

  friend bool operator==(const AssetConfig&, const AssetConfig&) = default;
};

enum class LevelDifficulty { None = 0, Low = 1, Middle = 2, High = 3, High_P = 4, High_PP = 5 };

class EventLevelLibrary {
 public:
  // A picture of that difficulty, preferring one not handed out before (which is then
  // remembered as used); none when the library has none.
  static std::optional<AssetConfig> GetCacheEventLevelAsset(LevelDifficulty levelDifficulty);
  static void SetPictures(LevelDifficulty levelDifficulty, std::vector<AssetConfig> pictures);
  static const std::set<std::string>& UsedPictures();
};

}  // namespace game
