// [MavoAppVersion] the build version text and its fallbacks.
#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "framework/core/settings/MavoAppVersion.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(MavoAppVersion, ParseFillsWhatTheTextLeavesOutFromTheDefaults) {
  const std::string app = engine::DeviceInfo::Instance().AppVersion();
  struct Case {
    const char* text;
    std::string version, build;
  };
  // The text is split at hyphens: the first part is the version, the second the number, and a
  // third is dropped, so "1.0-7-rc" gives "1.0" and "7". An empty version becomes the app's own,
  // and an empty or absent number becomes "1".
  const Case cases[] = {
      {"2.3.0-45", "2.3.0", "45"}, {"2.3.0", "2.3.0", "1"},   {"-45", app, "45"},
      {"", app, "1"},              {"2.3.0-", "2.3.0", "1"},  {"1.0-7-rc", "1.0", "7"},
  };
  for (const auto& c : cases) {
    const auto parsed = MavoAppVersion::Parse(c.text);
    EXPECT_EQ(parsed.buildVersion, c.version) << c.text;
    EXPECT_EQ(parsed.buildNumber, c.build) << c.text;
  }
  // ToString joins both parts with a hyphen again, so a complete text survives the round trip.
  EXPECT_EQ(MavoAppVersion::Parse("2.3.0-45").ToString(), "2.3.0-45");
}

FRAMEWORK_TEST(MavoAppVersion, LoadReadsThePackagedBuildInfo) {
  EXPECT_EQ(MavoAppVersion::Load().ToString(), "0.1.0-1");
  EXPECT_EQ(MavoAppVersion::DefaultFilePath(), MavoAppVersion::DefaultDir() + "/build_info.txt");
}

}  // namespace
}  // namespace mavo::sdk::framework
