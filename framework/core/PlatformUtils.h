#pragma once
// Device facts of the framework's device agent that the game asks for.
namespace mavo::sdk::framework {

class PlatformUtils {
 public:
  static bool IsTablet();
};

}  // namespace mavo::sdk::framework
