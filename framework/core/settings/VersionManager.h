#pragma once
// The app's version as the framework records it: the packaged "build_info" text ("1.2.0-100").
// A build without a build number gets one from the local date and quarter-hour (yyMMddQQ), so
// builds made without the build system's number still order by time.
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace mavo::sdk::framework {

struct AppVersion {
  std::string Version;
  std::string BuildNumber;
};

class VersionManager {
 public:
  static VersionManager& Instance();

  AppVersion GetAppVersion() const;

  // The version of `text` at the local time `now`: an empty text is the platform's version and "0";
  // an empty version part is the platform's version; a missing build number is `DateBuildNumber`.
  static AppVersion Parse(std::string_view text, const engine::CivilTime& now);
  // The year's last two digits, month, day and the quarter-hour of the day (0 to 95), two digits each.
  static std::string DateBuildNumber(const engine::CivilTime& now);
};

}  // namespace mavo::sdk::framework
