#pragma once
// The small records and names of remote configuration shared by its readers.
#include <array>
#include <string>
#include <string_view>

namespace mavo::sdk::framework {

enum class RemoteConfigValueSource { Remote = 0, Default = 1 };

struct RemoteConfigValueRecord {
  std::string Key;
  std::string Value;
  RemoteConfigValueSource Source = RemoteConfigValueSource::Default;
  bool operator==(const RemoteConfigValueRecord&) const = default;
};

// The platform bridge's answer to custom signals; other integers pass through unchanged.
enum class MavoRemoteConfigCustomSignalsResult : int {
  Success = 0,
  UnsupportedPlatform = 1,
  Failed = -1,
  AppNotFound = -2,
  InvalidJson = -3,
  Timeout = -4,
};

// "Success", "Timeout" …; the number for a code without a name.
std::string CustomSignalsResultName(MavoRemoteConfigCustomSignalsResult result);

// The keys that belong to the framework.
struct RemoteConfigReservedConstants {
  static constexpr std::array<std::string_view, 15> Keys{
      "fb_event_mapping", "ios_review_version", "taichi_config",     "iads_config",      "nads_config",
      "bads_config",      "rads_config",        "oads_config",       "sads_config",      "ios_att_config",
      "common_ads_config", "app_rater",         "cdn_config",        "analytics_config", "deployment_config"};
  static bool IsReserved(std::string_view key) {
    for (std::string_view reserved : Keys) {
      if (reserved == key) return true;
    }
    return false;
  }
};

}  // namespace mavo::sdk::framework
