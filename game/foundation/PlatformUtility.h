#pragma once
// The platform this build stands for. Content paths (picture bundles, packaged level assets,
// badges, flags) carry its name as a folder.
#include <string>

namespace game {

class PlatformUtility {
 public:
  static std::string GetPlatformName() { return "Android"; }
  static bool IsAndroidPlatform() { return true; }
  static bool IsiOSPlatform() { return false; }
};

}  // namespace game
