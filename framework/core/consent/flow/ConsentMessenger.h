#pragma once
// The scene object "MavoConsentMessenger" through which the native consent library answers: the
// library sends its JSON text to the method "OnCallback" by the object's name, and the messenger
// hands it to every registered handler. Handlers may be added and removed from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "platform/native/NativeMessageReceiver.h"

namespace mavo::sdk::framework {

class ConsentMessenger : public engine::Behaviour<ConsentMessenger>, public platform::native::NativeMessageReceiver {
 public:
  static constexpr const char* ObjectName = "MavoConsentMessenger";
  static constexpr const char* CallbackName = "OnCallback";
  using Handler = std::function<void(const std::string&)>;

  // Creates the object on the main thread when there is none.
  static engine::Task<void> EnsureInstance();
  static ConsentMessenger* Existing();
  // A token that removes the handler again.
  static int64_t AddCallback(Handler handler);
  static void RemoveCallback(int64_t token);
  void OnCallback(const std::string& message);

  bool OnNativeMessage(std::string_view method, const std::string& text) override;
  void OnDestroy() override;
  static void Reset();
};

}  // namespace mavo::sdk::framework
