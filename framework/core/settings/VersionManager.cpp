/*
 * Turns the packaged version text into a version and build number, filling gaps from the device's
 * application version and the clock. GetAppVersion supplies the text and the current time; Parse
 * takes both as arguments, so the date-based number depends on its input alone.
 */
#include "framework/core/settings/VersionManager.h"

#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {

VersionManager& VersionManager::Instance() {
  static VersionManager instance;
  return instance;
}

std::string VersionManager::DateBuildNumber(const engine::CivilTime& now) {
  char digits[16];
  // 14:50 on 7 March 2024 gives "24030759": 890 minutes divided by 15 is 59, rounded down. The
  // zero padding keeps text order equal to time order within a century.
  std::snprintf(digits, sizeof digits, "%02d%02d%02d%02d", now.year % 100, now.month, now.day,
                (now.hour * 60 + now.minute) / 15);
  return digits;
}

AppVersion VersionManager::Parse(std::string_view text, const engine::CivilTime& now) {
  const std::string platformVersion = engine::DeviceInfo::Instance().AppVersion();
  if (text.empty()) {
    Log::D(std::string("Load MavoAppVersion Failed, using default value: ") + std::string(text));
    return {platformVersion, "0"};
  }
  const auto dash = text.find('-');
  AppVersion version;
  version.Version = std::string(text.substr(0, dash));
  if (version.Version.empty()) version.Version = platformVersion;
  if (dash != std::string_view::npos) {
    const std::string_view rest = text.substr(dash + 1);
    version.BuildNumber = std::string(rest.substr(0, rest.find('-')));
  }
  // Reached for both "1.2.0" and "1.2.0-"; "1.2.0-100-x" keeps "100". An empty text has already
  // returned with "0" above.
  if (version.BuildNumber.empty()) version.BuildNumber = DateBuildNumber(now);
  return version;
}

AppVersion VersionManager::GetAppVersion() const {
  auto info = engine::Resources::Load<engine::TextAsset>("build_info");
  return Parse(info ? std::string_view(info->Text()) : std::string_view(), DateTimeUtils::Now());
}

}  // namespace mavo::sdk::framework
