#pragma once
// The test ad network's mediation debugger: one screen with the SDK's start state and country,
// the audience segments and extra parameters it was given, every network with its fill, latency
// and revenue, and the waterfalls. Texts from the localisation table. Main thread.
#include <functional>
#include <map>
#include <string>

#include "platform/adnetwork/MediationSdk.h"
#include "platform/adnetwork/TestNetworkSetup.h"

namespace engine {
class GameObject;
}

namespace platform::adnetwork {

enum class SdkState { NotStarted, Initializing, Initialized, Failed };

struct DebuggerContent {
  SdkState state = SdkState::NotStarted;
  std::string country;
  SegmentCollection segments;
  std::map<std::string, std::string> extras;
  TestNetworkSetup networks;
};

class MediationDebugger {
 public:
  static constexpr const char* kObjectName = "MediationDebugger";
  // The screen over the game; `onClose` runs when its close button is pressed.
  static engine::GameObject* Open(const DebuggerContent& content, std::function<void()> onClose);
  // The state's name in the reader's language.
  static std::string StateText(SdkState state);
};

}  // namespace platform::adnetwork
