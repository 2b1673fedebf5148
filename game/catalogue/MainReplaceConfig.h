#pragma once
// The main-level replacement table: the pictures of chosen main levels, shown instead of
// the next picture of the player's queue. Packaged ("Configs/MainReplaceConfig") and served:
//
//   {"country_codes": ["US", "JP"],
//    "replace_pics": [{"level": 12, "pic": {"id": "15_450_meadow", "a_g": "", "i_g": "", "diff": 15}}, ...]}
//
// The table in use comes from the record file "MainReplaceConfig_RELEASE.data" (written only
// after a successful update), else the packaged table, else an empty one. CheckHotUpdateConfig
// fetches the table the remote record names for an environment when its address differs from
// the one applied last (preference "<env>_MainReplaceConfig"). Reading is strict: a wrong
// type, a text larger than kMaxTextBytes or more than kMaxEntries entries refuse the whole
// table, so a truncated or hostile download leaves the last good table in use.
#include <cstddef>
#include <functional>
#include <memory>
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

  static constexpr const char* kRecordName = "MainReplaceConfig";
  static constexpr const char* kTag = "MainReplaceConfig";
  static constexpr int kRequestTimeoutSeconds = 90;

  // The table in use, loaded on first use.
  static std::shared_ptr<const MainReplaceConfig> Instance();
  // Fetches the table that the remote record names for "debug" or "release" when that
  // address is not the one applied last; any other environment does nothing.
  static void CheckHotUpdateConfig(const std::string& env);
  static std::shared_ptr<MainReplaceConfig> LoadPersistentConfig();
  static void SavePersistentConfig();
  // Back to no table in use (tests).
  static void ResetInstance();
};

// GETs a JSON record from the content server (the address rewritten for the main host, 90 s,
// the certificate verified). The success action gets the record; the failure action the
// error. A body that does not parse runs neither, with the refusal logged.
void RequestStorageConfig(const std::string& url, std::function<bool(std::string_view body, std::string& error)> parse,
                          std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure,
                          bool logFailure);

}  // namespace game
