#pragma once
// The collection catalogue's records. The list of collections, served and cached as
//
//   {"datas": [{"id": "garden", "config_url": "<address of its level list>",
//               "thumbnail_url": "<address of its cover PNG>", "levelCount": 10,
//               "nameIL": {"en": "Garden", "fr": "Jardin", ...}, "price_coin": 10}, ...]}
//
// and each collection's level list, in level order (index 0 is level 1):
//
//   {"id": "garden", "datas": [{"id": "15_301_meadow", "a_g": "...", "i_g": "...", "diff": 15,
//                               "thumbnail": "<address of its thumbnail PNG>"}, ...]}
//
// Reading is strict: a wrong type, a text larger than kMaxTextBytes or more entries than the
// limit refuse the whole record, so a truncated or hostile download leaves the last good one.
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TimerOwner.h"
#include "game/catalogue/PicConfig.h"
#include "game/foundation/ILData.h"

namespace game {

struct AtlasItemConfig {
  std::string id;
  std::string config_url;     // the collection's AtlasLevelConfig
  std::string thumbnail_url;  // its cover
  int levelCount = 0;         // pictures; sizes the progress record
  ILData nameIL;
  int price_coin = 0;
};

// The collection list in display order. A save pending for a list that was replaced in the
// meantime writes nothing: it goes with the list (a copy starts with none).
struct AtlasConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{8} << 20;
  static constexpr std::size_t kMaxCollections = 10000;
  static constexpr double kSaveDelaySeconds = 3;

  AtlasConfig() = default;

  std::vector<AtlasItemConfig> datas;
  bool isSaving = false;  // a cache save is pending; never stored
  engine::TimerOwner timers;  // the pending save; never stored

  int GetItemCount() const { return static_cast<int>(datas.size()); }
  // None outside the list.
  const AtlasItemConfig* GetAtlasItemConfig(int index) const;
  // The position of the collection, -1 when it is not listed.
  int GetAtlasItemIndex(std::string_view atlasId) const;

  // Writes the cache file "<persistent>/AtlasConfig" now.
  void SaveData();
  // Writes it 3 s of game time later; requests in between are covered by that one write.
  void DelaySaveData();
  static std::filesystem::path CacheFilePath();

  static std::optional<AtlasConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

struct AtlasPic : PicConfig {
  std::string thumbnail;  // address of the picture's thumbnail
};

struct AtlasLevelConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{8} << 20;
  static constexpr std::size_t kMaxPictures = 10000;

  std::string id;  // the collection
  std::vector<AtlasPic> datas;

  // None outside the list.
  const AtlasPic* GetPic(int index) const;
  int GetPicCount() const { return static_cast<int>(datas.size()); }

  // "<persistent>/Atlas/Configs/<id>.json", empty for an id that is no safe file name.
  static std::filesystem::path LocalPath(std::string_view atlasId);
  // Writes the list to LocalPath(id), indented; an unsafe id writes nothing (logged).
  void SaveData() const;

  static std::optional<AtlasLevelConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game
