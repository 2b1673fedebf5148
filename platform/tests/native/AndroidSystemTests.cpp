// [AndroidSystem] the Android classes the device facts and the lifecycle read: built from the
// engine's facts, and the application's activity-lifecycle callbacks raised when the activity stops
// and starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/device/ActivityState.h"
#include "engine/device/DeviceInfo.h"
#include "platform/native/AndroidSystem.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"

namespace platform::native {
namespace {

// Drives the emulated Android classes from the engine's side and reads them back by Java name. A
// test sets a fact in DeviceInfo or flips ActivityState, then looks through JavaClass and
// JavaObject at what a library would see. The lifecycle test registers a proxy with the
// application reached from the current activity, and the names it records give the order of
// events. This state outlives a single test, so the fixture resets it both before and after each
// one.
class AndroidSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
  static JavaObject Activity() {
    return JavaClass::Find(EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
  }
  engine::DeviceInfo& device = engine::DeviceInfo::Instance();
};

class RecordingCallbacks final : public JavaProxy {
 public:
  RecordingCallbacks() : JavaProxy(AndroidSystem::kCallbacksInterface) {
    // One handler per callback name. The lambda copies the pointer to a string literal, which
    // stays valid, but it also holds a bare this, so the recorder must outlive its last call.
    for (const char* name : {"onActivityStarted", "onActivityResumed", "onActivityPaused", "onActivityStopped"})
      Implement(name, [this, name](const JavaObject& activity) {
        // A null activity changes the recorded text, so the comparison of names in the test also
        // proves that an activity was passed each time.
        calls.push_back(std::string(name) + (activity ? "" : " without activity"));
      });
  }
  std::vector<std::string> calls;
};

TEST_F(AndroidSystemTest, BuildSettingsAndConfigurationAnswerTheEnginesFacts) {
  device.SetDeviceModel("Pixel 8");
  device.SetAndroidSdk(34);
  device.SetAndroidId("3f2a9c00b1e4d5a7");
  device.SetSmallestWidthDp(720);
  EXPECT_EQ(JavaClass::Find("android.os.Build").GetStatic<std::string>("MODEL"), "Pixel 8");
  EXPECT_EQ(JavaClass::Find("android.os.Build$VERSION").GetStatic<int32_t>("SDK_INT"), 34);
  JavaObject resolver = Activity().Call<JavaObject>("getContentResolver");
  auto secure = JavaClass::Find("android.provider.Settings$Secure");
  EXPECT_EQ(secure.CallStatic<std::optional<std::string>>("getString", resolver, std::string("android_id")),
            "3f2a9c00b1e4d5a7");
  // A setting without a value answers null, not an empty text, which is why the result is asked
  // for as an optional.
  EXPECT_EQ(secure.CallStatic<std::optional<std::string>>("getString", resolver, std::string("bluetooth_name")),
            std::nullopt);
  EXPECT_EQ(Activity().Call<JavaObject>("getResources").Call<JavaObject>("getConfiguration").Get<int32_t>(
                "smallestScreenWidthDp"),
            720);
}

TEST_F(AndroidSystemTest, TheApplicationsCallbacksHearTheActivityStopAndStartInOrder) {
  JavaObject application = Activity().Call<JavaObject>("getApplication");
  EXPECT_TRUE(application.IsSameObject(Activity().Call<JavaObject>("getApplication"))) << "one for the process";
  auto callbacks = std::make_shared<RecordingCallbacks>();
  JavaObject handle = JavaObject::ForProxy(callbacks);
  application.Call("registerActivityLifecycleCallbacks", handle);
  EXPECT_EQ(AndroidSystem::RegisteredLifecycleCallbacks(), 1);
  engine::ActivityState::SetStarted(false);
  // The repeated stop must raise nothing: one stop and one start give two calls each, four in all.
  engine::ActivityState::SetStarted(false);  // no change
  engine::ActivityState::SetStarted(true);
  EXPECT_EQ(callbacks->calls, (std::vector<std::string>{"onActivityPaused", "onActivityStopped", "onActivityStarted",
                                                         "onActivityResumed"}));
  // The stop that follows would add two more names if the callbacks were still registered, so a
  // size of 4 shows that unregistering took effect.
  application.Call("unregisterActivityLifecycleCallbacks", handle);
  engine::ActivityState::SetStarted(false);
  EXPECT_EQ(callbacks->calls.size(), 4u);
  EXPECT_EQ(AndroidSystem::RegisteredLifecycleCallbacks(), 0);
}

}  // namespace
}  // namespace platform::native
