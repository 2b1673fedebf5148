#pragma once
// The main-level replacement table: the pictures of chosen main levels, shown instead of
// the next picture of the player's queue. Packaged ("Configs/MainReplaceConfig") and served:
//
//   {"country_codes": ["US", "JP"],
//    "replace_pics": [{"level": 12, "pic": {"id": "15_450_meadow", "a_g": "", "i_g": "", "diff": 15}}, ...]}
//
// This file holds the record and its lookup; loading, storing and updating the table in use
// belong to the catalogue's level manager side. Reading is strict: a wrong type, a text
// larger than kMaxTextBytes or more than kMaxEntries entries refuse the whole table.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/PicConfig.h"

namespace game {

struct ReplacePicConfig {
  int level = 0;  // main level number
  PicConfig pic;

  friend bool operator==(const ReplacePicConfig&, const ReplacePicConfig&) = default;
};

struct MainReplaceConfig {
  static constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;
  static constexpr std::size_t kMaxEntries = 100000;

  std::vector<std::string> country_codes;  // carried; no picture choice reads them
  std::vector<ReplacePicConfig> replace_pics;  // in table order

  // The first entry for the level, in table order.
  bool TryGetReplaceLevel(int level, PicConfig& pic) const;

  static std::optional<MainReplaceConfig> Parse(std::string_view text, std::string* error = nullptr);
  std::string ToJson(bool indented = false) const;
};

}  // namespace game
