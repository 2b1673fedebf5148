#pragma once
// The Android platform classes the framework's device and lifecycle services read, answering from
// the engine's device facts (engine::DeviceInfo) and activity state (engine::ActivityState):
//
//   android.os.Build                static MODEL, BRAND, MANUFACTURER (String)
//   android.os.Build$VERSION        static SDK_INT (int), RELEASE (String)
//   android.provider.Settings$Secure  static getString(ContentResolver, String name) -> String or null
//                                   ("android_id" only)
//   android.content.res.Resources   getConfiguration() -> android.content.res.Configuration,
//                                   whose field smallestScreenWidthDp (int) is read when asked
//   android.app.Application         registerActivityLifecycleCallbacks(callbacks),
//                                   unregisterActivityLifecycleCallbacks(callbacks)
//
// The activity answers getContentResolver, getResources and getApplication (one application for
// the process). When the activity stops (the window minimised) every registered
// "android.app.Application$ActivityLifecycleCallbacks" hears onActivityPaused then
// onActivityStopped, and when it starts again onActivityStarted then onActivityResumed, each with
// the activity, on the thread that changed the state.
#include "platform/native/JavaObject.h"

namespace platform::native {

class AndroidSystem {
 public:
  static constexpr const char* kApplicationClass = "android.app.Application";
  static constexpr const char* kCallbacksInterface = "android.app.Application$ActivityLifecycleCallbacks";

  // Adds the classes to the registry (JavaLibraries runs it first).
  static void Register();
  // Callbacks registered with the application now (tests).
  static int RegisteredLifecycleCallbacks();
};

// What the activity answers to getContentResolver, getResources and getApplication.
JavaObject AndroidActivityContentResolver();
JavaObject AndroidActivityResources();
JavaObject AndroidActivityApplication();

}  // namespace platform::native
