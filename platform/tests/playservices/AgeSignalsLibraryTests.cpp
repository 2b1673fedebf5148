// [AgeSignalsLibrary] the age-signals library as the consent service calls it: the device
// setting decides whether the manager exists and what its check answers; the key's old name
// still works for this release, with a warning.
#include "platform/playservices/AgeSignalsLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"
#include "platform/native/JavaException.h"
#include "platform/tests/playservices/PlayServicesTest.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;
using testing::PlayServicesTest;

// Calls the library by class and method name through the Java layer, as its callers do. A test
// applies the device setting first, then makes a manager, since the setting decides whether one
// can be made at all.
class AgeSignalsLibraryTest : public PlayServicesTest {
 protected:
  static std::string Class(const char* name) { return std::string(AgeSignalsLibrary::kPackage) + name; }
  // Throws a JavaException when the setting gives no service, so a test that wants a manager has
  // to apply a working setting beforehand.
  static JavaObject Manager() {
    return JavaClass::Find(Class("AgeSignalsManagerFactory")).CallStatic<JavaObject>("create", Activity());
  }
  static JavaObject Request() {
    return JavaClass::Find(Class("AgeSignalsRequest")).CallStatic<JavaObject>("builder").Call<JavaObject>("build");
  }
  // A null box becomes nullopt, which keeps "no value" apart from a real 0 such as the status of a
  // verified user.
  static std::optional<int> IntOf(const JavaObject& boxed) {
    return boxed ? std::optional(boxed.Call<int32_t>("intValue")) : std::nullopt;
  }
};

TEST_F(AgeSignalsLibraryTest, TheSettingDecidesWhatTheCheckAnswers) {
  // Expected answers per setting: "supervised:13-15" gives status 1, bounds 13 and 15 and an
  // install id made from both bounds, while "verified" gives status 0 and nothing else.
  struct Case {
    const char* setting;
    bool fails;
    std::optional<int> status, lower, upper;
    std::optional<std::string> installId;
    int errorCode;
  } cases[] = {
      {"verified", false, 0, std::nullopt, std::nullopt, std::nullopt, 0},
      {"supervised:13-15", false, 1, 13, 15, "install-13-15", 0},
      {"error:-2", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ASSERT_TRUE(engine::DeviceSettings::Apply("play-age-signals", c.setting));
    Listeners listeners = Listen(Manager().Call<JavaObject>("checkAgeSignals", Request()));
    // The task hands its outcome to listeners in the next frame, so without this step both lists
    // would still be empty.
    Frames(1);
    if (c.fails) {
      ASSERT_EQ(listeners.failure->values.size(), 1u);
      EXPECT_EQ(listeners.failure->values[0].Call<int32_t>("getErrorCode"), c.errorCode);
      EXPECT_TRUE(listeners.success->values.empty());
      // A failed check has no result object, so the field checks below do not apply.
      continue;
    }
    ASSERT_EQ(listeners.success->values.size(), 1u);
    const JavaObject& result = listeners.success->values[0];
    EXPECT_EQ(IntOf(result.Call<JavaObject>("userStatus")), c.status);
    EXPECT_EQ(IntOf(result.Call<JavaObject>("ageLower")), c.lower);
    EXPECT_EQ(IntOf(result.Call<JavaObject>("ageUpper")), c.upper);
    EXPECT_EQ(result.Call<std::optional<std::string>>("installId"), c.installId);
    // Both sides are negated to compare presence alone: the approval date must be there exactly
    // when an install id is expected.
    EXPECT_EQ(!result.Call<JavaObject>("mostRecentApprovalDate"), !c.installId) << "a supervised install has a date";
  }
}

TEST_F(AgeSignalsLibraryTest, WithoutTheServiceTheManagerCannotBeMadeAndBadSettingsChangeNothing) {
  try {
    Manager();
    FAIL() << "no age-signals service by default";
  } catch (const native::JavaException& e) {
    EXPECT_EQ(e.ClassName(), "java.lang.UnsupportedOperationException");
  }
  ASSERT_TRUE(engine::DeviceSettings::Apply("play-age-signals", "verified"));
  // The bad values are a reversed range, a range without its upper bound, an upper bound of 151,
  // an error without a code, a code that is no number, and an unknown word.
  for (const char* bad : {"supervised:15-13", "supervised:13", "supervised:0-151", "error:", "error:x", "adult"}) {
    std::string error;
    EXPECT_FALSE(engine::DeviceSettings::Apply("play-age-signals", bad, &error)) << bad;
    EXPECT_NE(error.find("expected unsupported, verified"), std::string::npos) << error;
  }
  // The manager can still be made, so the refused values left the earlier "verified" in force.
  EXPECT_TRUE(Manager()) << "still verified";
}

TEST_F(AgeSignalsLibraryTest, TheOldKeyStillSetsTheAnswerWithAWarningNamingTheNewOne) {
  // The capture has to exist before the setting is applied, because the warning is logged during
  // Apply.
  engine::LogCapture log;
  ASSERT_TRUE(engine::DeviceSettings::Apply("age-signals", "verified"));
  EXPECT_TRUE(Manager());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "--device age-signals is now --device play-age-signals"));
  std::string error;
  EXPECT_FALSE(engine::DeviceSettings::Apply("age-signals", "adult", &error));
  // The message must start with the key as the user typed it, the old one, and not with its new
  // name.
  EXPECT_EQ(error.rfind("--device age-signals=adult: expected", 0), 0u) << error;
}

}  // namespace
}  // namespace platform::playservices
