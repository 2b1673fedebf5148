#pragma once
// The scene object "MavoAnalyticsMessenger" through which the uploader's native library answers
// (the engine's message channel, method "OnCallback"); each text goes to every subscriber of
// `MsgCallback`, which any thread may change.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "framework/core/utils/MulticastAction.h"
#include "platform/native/NativeMessageReceiver.h"

namespace mavo::sdk::framework {

class AnalyticsMessenger final : public engine::Behaviour<AnalyticsMessenger>,
                                 public platform::native::NativeMessageReceiver {
 public:
  static constexpr const char* ObjectName = "MavoAnalyticsMessenger";
  static constexpr const char* MethodName = "OnCallback";

  static MulticastAction<const std::string&>& MsgCallback();
  // The messenger object, made (kept across scene loads) when missing. Main thread.
  static AnalyticsMessenger* Ensure();

  bool OnNativeMessage(std::string_view method, const std::string& text) override;
};

}  // namespace mavo::sdk::framework
