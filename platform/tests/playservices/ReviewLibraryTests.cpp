// [ReviewLibrary] the in-app review flow as the rating service calls it: the sheet finishes its
// launch task when it closes, however it was closed; one sheet at a time; the device setting's
// failures carry their codes.
#include "platform/playservices/ReviewLibrary.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceSettings.h"
#include "platform/tests/playservices/PlayServicesTest.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;
using testing::PlayServicesTest;

class ReviewLibraryTest : public PlayServicesTest {
 protected:
  static JavaObject Manager() {
    return JavaClass::Find(std::string(ReviewLibrary::kPackage) + "ReviewManagerFactory")
        .CallStatic<JavaObject>("create", Activity());
  }
  // The review info the request flow answers (null when it failed).
  JavaObject Info(const JavaObject& manager) {
    Listeners listeners = Listen(manager.Call<JavaObject>("requestReviewFlow"));
    Frames(1);
    return listeners.success->values.empty() ? JavaObject() : listeners.success->values[0];
  }
};

TEST_F(ReviewLibraryTest, TheLaunchEndsWhenTheSheetClosesHoweverItWasClosed) {
  struct Case {
    const char* how;
    int stars;  // chosen before the close; 0: none
    int submitted;
  } cases[] = {{"submit", 4, 4}, {"not now", 0, 0}, {"submit without stars, then not now", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    engine::ResetRegistry::ResetAll();
    JavaObject manager = Manager();
    JavaObject info = Info(manager);
    ASSERT_TRUE(info);
    Listeners launch = Listen(manager.Call<JavaObject>("launchReviewFlow", Activity(), info));
    Frames(1);
    ASSERT_TRUE(ReviewLibrary::SheetShowing());
    // A second launch while the sheet shows is done at once and shows no second sheet.
    Listeners second = Listen(manager.Call<JavaObject>("launchReviewFlow", Activity(), info));
    Frames(1);
    EXPECT_EQ(second.success->values.size(), 1u);
    EXPECT_TRUE(launch.success->values.empty());
    if (c.stars > 0) ReviewLibrary::ChooseStars(c.stars);
    if (std::string(c.how).starts_with("submit")) ReviewLibrary::Submit();
    if (std::string(c.how) != "submit") {
      EXPECT_TRUE(ReviewLibrary::SheetShowing()) << "Submit needs a star";
      ReviewLibrary::NotNow();
    }
    Frames(1);
    EXPECT_FALSE(ReviewLibrary::SheetShowing());
    EXPECT_EQ(launch.success->values.size(), 1u);
    EXPECT_TRUE(launch.failure->values.empty());
    EXPECT_EQ(ReviewLibrary::LastSubmittedStars(), c.submitted);
  }
}

TEST_F(ReviewLibraryTest, TheSettingMakesTheRequestOrTheLaunchFailWithItsCode) {
  ASSERT_TRUE(engine::DeviceSettings::Apply("play-review", "info-error:-1"));
  JavaObject manager = Manager();
  Listeners request = Listen(manager.Call<JavaObject>("requestReviewFlow"));
  Frames(1);
  ASSERT_EQ(request.failure->values.size(), 1u);
  EXPECT_EQ(request.failure->values[0].Call<int32_t>("getErrorCode"), -1);

  ASSERT_TRUE(engine::DeviceSettings::Apply("play-review", "launch-error:-2"));
  JavaObject info = Info(manager);
  ASSERT_TRUE(info) << "one failure at a time: the request works again";
  Listeners launch = Listen(manager.Call<JavaObject>("launchReviewFlow", Activity(), info));
  Frames(1);
  ASSERT_EQ(launch.failure->values.size(), 1u);
  EXPECT_EQ(launch.failure->values[0].Call<int32_t>("getErrorCode"), -2);
  EXPECT_FALSE(ReviewLibrary::SheetShowing());

  EXPECT_FALSE(engine::DeviceSettings::Apply("play-review", "launch-error:x"));
  ASSERT_TRUE(engine::DeviceSettings::Apply("play-review", "ok"));
  Listen(manager.Call<JavaObject>("launchReviewFlow", Activity(), info));
  Frames(1);
  EXPECT_TRUE(ReviewLibrary::SheetShowing());
}

}  // namespace
}  // namespace platform::playservices
