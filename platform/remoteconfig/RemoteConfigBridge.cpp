/*
 * Publishes a Java class whose static method hands custom signals to the process-wide
 * RemoteConfig, with a test layer in front of it. A call is first recorded, then takes the oldest
 * scripted code if one is queued, and otherwise goes on to the real configuration. The recorded
 * calls and the scripted codes share one state under one mutex, and the reset registered here
 * empties both.
 */
#include "platform/remoteconfig/RemoteConfigBridge.h"

#include <deque>
#include <mutex>

#include "engine/core/ResetRegistry.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaLibraries.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace platform::firebase {
namespace {

constexpr int kAppNotFound = -2;

struct BridgeState {
  std::mutex mutex;
  std::deque<int> scripted;
  std::vector<std::pair<std::string, std::string>> calls;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfigBridge::Reset(); });
[[maybe_unused]] const bool kJavaLibraryAdded = native::JavaLibraries::Add(&RemoteConfigBridge::Register);

}  // namespace

void RemoteConfigBridge::Register() {
  native::JavaClassBuilder<>(kClassName)
      .StaticMethod("setCustomSignals",
                    [](const std::string& appName, const std::string& json) -> int32_t {
                      {
                        std::lock_guard lock(State().mutex);
                        State().calls.emplace_back(appName, json);
                        // A scripted code is used up by one call and comes before the app name
                        // check: with {-3, 0} scripted, the first call answers -3, the second 0,
                        // and the third is handled for real.
                        if (!State().scripted.empty()) {
                          const int code = State().scripted.front();
                          State().scripted.pop_front();
                          return code;
                        }
                      }
                      // The lock is released by now, so RemoteConfig takes its own mutex without
                      // this one held.
                      if (!appName.empty() && appName != kDefaultAppName) return kAppNotFound;
                      return RemoteConfig::Instance().SetCustomSignals(json);
                    })
      .Register();
}

void RemoteConfigBridge::ScriptAnswers(std::vector<int> codes) {
  std::lock_guard lock(State().mutex);
  State().scripted.assign(codes.begin(), codes.end());
}

std::vector<std::pair<std::string, std::string>> RemoteConfigBridge::Calls() {
  std::lock_guard lock(State().mutex);
  return State().calls;
}

void RemoteConfigBridge::Reset() {
  std::lock_guard lock(State().mutex);
  State().scripted.clear();
  State().calls.clear();
}

}  // namespace platform::firebase
