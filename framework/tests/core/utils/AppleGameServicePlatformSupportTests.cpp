// [AppleGameServicePlatformSupport] the iOS version gate of the game service.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/utils/AppleGameServicePlatformSupport.h"
#include "framework/core/utils/IosVersionValidator.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using Status = IosVersionValidator::SupportStatus;

// Checks the iOS version gate at two levels: first the comparison of a minimum with a current
// version, then the platform decision built on top of it. The comparison yields a status that
// tells an old version from an unreadable minimum or current one. The platform check turns such a
// result into yes or no and logs a warning text that gives the reason for a refusal.
FRAMEWORK_TEST(AppleGameServicePlatformSupport, VersionsCompareByTheirLeadingDigitsPartByPart) {
  struct Case {
    const char* minimum;
    const char* current;
    Status status;
  };
  // Missing parts count as zero, so 14 equals 14.0.0.0. 14.4.9 fails against 14.5 because 4 is
  // below 5 in the second part, whatever follows. 17beta reads as 17. Four parts are accepted and
  // five are not, and an empty part or one that starts with a letter makes its version invalid.
  const Case cases[] = {
      {"14", "14.0.0.0", Status::Supported},     {"14.5", "14.4.9", Status::Unsupported},
      {"16.4.1", "17beta", Status::Supported},   {"14", "", Status::InvalidCurrentVersion},
      {"14", "1.2.3.4.5", Status::InvalidCurrentVersion}, {"14", "x.1", Status::InvalidCurrentVersion},
      {"", "17", Status::InvalidMinimumVersion}, {"14.", "17", Status::InvalidMinimumVersion},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IosVersionValidator::Validate(c.minimum, c.current), c.status) << c.minimum << " / " << c.current;
}

FRAMEWORK_TEST(AppleGameServicePlatformSupport, OnlyIosIsGatedAndEveryRefusalIsExplained) {
  engine::LogCapture log;
  // Android passes although the minimum is 99 and the current version is empty.
  EXPECT_TRUE(AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform::Android, "99", "",
                                                                             "GamesDelegate", "Game auth"));
  EXPECT_TRUE(AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform::IPhonePlayer, "14",
                                                                             "15.1", "GamesDelegate", "Game auth"));
  // Accepted calls must leave the log empty, so the warnings below can come only from the
  // refusals.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform::IPhonePlayer, "16",
                                                                              "15.1", "GamesDelegate", "Game auth"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ W ] [GamesDelegate] [main-1] Skip Game auth because "
                                                      "current iOS version 15.1 is lower than minimum 16."));
  // An unknown current version on iOS is refused, not let through.
  EXPECT_FALSE(AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform::IPhonePlayer, "16", "",
                                                                              "GamesDelegate", "Game auth"));
  EXPECT_TRUE(log.Contains("Skip Game auth because the current iOS version could not be resolved."));
  EXPECT_FALSE(AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(RuntimePlatform::IPhonePlayer, "v16",
                                                                              "15", "GamesDelegate", "Game auth"));
  EXPECT_TRUE(log.Contains("Skip Game auth because the minimum supported iOS version is invalid."));
}

}  // namespace
}  // namespace mavo::sdk::framework
