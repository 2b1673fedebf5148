#pragma once
// Service header.
// The framework's Android bridge class for remote-configuration custom signals, on the Java side:
// static int setCustomSignals(String appName, String customSignalsJson) applies the signals to
// the remote configuration of the named app ("" or "[DEFAULT]": the default one) and answers 0,
// -3 for JSON that is not an object of scalars, -2 for an unknown app name.
//
// Test controls: answers scripted in place of the real ones, and the calls seen.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::firebase {

class RemoteConfigBridge {
 public:
  static constexpr const char* kClassName = "com.mavo.sdk.firebase.MavoFirebaseRemoteConfigBridge";
  static constexpr const char* kDefaultAppName = "[DEFAULT]";

  // Adds the class to the native-class registry (it adds itself to JavaLibraries).
  static void Register();

  // --- test controls ---
  // The next calls answer these codes, in order, without applying anything.
  static void ScriptAnswers(std::vector<int> codes);
  // (appName, json) of every call since the last reset.
  static std::vector<std::pair<std::string, std::string>> Calls();
  static void Reset();
};

}  // namespace platform::firebase
