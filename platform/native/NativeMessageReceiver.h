#pragma once
// Service header.
// A scene component that receives the engine's messages from the Java side (see EnginePlayer):
// a library calls "sendMessage" with this component's object name, a method name and a text,
// and the main thread calls `OnNativeMessage`. A receiver answers whether it has that method; a
// message no component takes is logged and dropped.
#include <string>
#include <string_view>

namespace platform::native {

class NativeMessageReceiver {
 public:
  virtual ~NativeMessageReceiver() = default;
  virtual bool OnNativeMessage(std::string_view method, const std::string& text) = 0;
};

}  // namespace platform::native
