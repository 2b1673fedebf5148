#pragma once
// Whether the platform's game service may be used here: every platform but iOS may; on iOS the
// device's version must reach the minimum, else a warning says what is skipped and why.
#include <string_view>

namespace mavo::sdk::framework {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

class AppleGameServicePlatformSupport {
 public:
  static bool IsSupportedForCurrentPlatform(RuntimePlatform platform, std::string_view minimumVersionText,
                                            std::string_view currentVersionText, std::string_view logTag,
                                            std::string_view usageDescription);
};

}  // namespace mavo::sdk::framework
