/*
 * Checks how a build text is split at its hyphens into a version and a build number, and how a
 * time is turned into a number when the text has a version but no number. The app's own version
 * stands in for a missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/DeviceInfo.h"
#include "framework/core/settings/VersionManager.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(VersionManager, ReadsTheBuildInfoAndDatesAMissingBuildNumber) {
  const engine::CivilTime marchMorning{.year = 2025, .month = 3, .day = 7, .hour = 10, .minute = 30};
  const std::string platform = engine::DeviceInfo::Instance().AppVersion();
  struct Case {
    const char* text;
    std::string version;
    std::string build;
  };
  // A wholly empty text gets the number "0", not a dated one.
  const std::vector<Case> cases = {
      {"1.2.0-100", "1.2.0", "100"}, {"1.3.0-105-rc1", "1.3.0", "105"}, {"1.2.0", "1.2.0", "25030742"},
      {"1.2.0-", "1.2.0", "25030742"}, {"-7", platform, "7"},           {"", platform, "0"},
  };
  for (const Case& c : cases) {
    const AppVersion version = VersionManager::Parse(c.text, marchMorning);
    EXPECT_EQ(version.Version, c.version) << c.text;
    EXPECT_EQ(version.BuildNumber, c.build) << c.text;
  }
  // The digits are year, month, day and the quarter hour of the day: 23:59 is 23 * 4 + 59 / 15 =
  // 95, and 10:30 above is 42.
  EXPECT_EQ(VersionManager::DateBuildNumber({.year = 2031, .month = 12, .day = 31, .hour = 23, .minute = 59}),
            "31123195");
  // Minute 14 still falls in quarter 0, and each part is padded to two digits.
  EXPECT_EQ(VersionManager::DateBuildNumber({.year = 2030, .month = 1, .day = 2, .hour = 0, .minute = 14}),
            "30010200");
}

}  // namespace
}  // namespace mavo::sdk::framework
