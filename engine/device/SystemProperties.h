#pragma once
// The device's system properties, as a tester sets them with the platform's debugging tools.
// On the desktop they come from the run: "--device sysprop.<name>=<value>" sets <name>.
// A missing property reads as empty text. Thread-safe.
#include <string>
#include <string_view>

namespace engine {

class SystemProperties {
 public:
  static constexpr std::string_view kDevicePrefix = "sysprop.";

  static std::string Get(std::string_view name);
  static void Set(std::string_view name, std::string_view value);
  static void Clear();
};

}  // namespace engine
