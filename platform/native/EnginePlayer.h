#pragma once
// Service header.
// The engine's player class on the Java side. Its static field "currentActivity" is the app's
// one activity, which the Android libraries are constructed with; its static method
// "sendMessage" (object name, method name, text) is the engine's message-to-named-object
// channel, by which a library answers managed code: the message is delivered on the main
// thread, in the frame loop's main-thread queue, to every `NativeMessageReceiver` component of
// the active scene object with that name.
//
// The activity (class "spotdiff.engine.EngineActivity", an android.app.Activity) answers
// "getFilesDir" with the app's persistent data folder as a path text, and "getIntent" with the
// intent that started it ("android.content.Intent"): its "getExtras" is an "android.os.Bundle"
// ("keySet", "get", "size") of the launch extras, or null when the launch had none.
#include <string>
#include <utility>
#include <vector>

namespace platform::native {

class EnginePlayer {
 public:
  static constexpr const char* kClassName = "spotdiff.engine.EnginePlayer";
  static constexpr const char* kActivityClassName = "spotdiff.engine.EngineActivity";

  // Adds both classes to the registry (JavaLibraries runs it first).
  static void Register();

  // The extras of the launching intent, as `adb shell am start --ei/--ez/--es` would give them:
  // all digits an integer (a long when it does not fit), "true"/"false" a boolean, else a text.
  // A later pair with the same key replaces the earlier one. Reset with the registry.
  static void SetLaunchExtras(const std::vector<std::pair<std::string, std::string>>& extras);
};

}  // namespace platform::native
