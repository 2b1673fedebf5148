#pragma once
// Compares dotted iOS version texts ("17", "16.4.1") for the game-service platform gate.
#include <array>
#include <optional>
#include <string_view>

namespace mavo::sdk::framework {

class IosVersionValidator {
 public:
  enum class SupportStatus { Supported = 0, Unsupported = 1, InvalidCurrentVersion = 2, InvalidMinimumVersion = 3 };

  // 1 to 4 parts separated by ".", each starting with digits (its leading digits are its value);
  // none for a blank text, more than 4 parts or a part without leading digits. Missing parts are 0.
  static std::optional<std::array<long long, 4>> ParseVersion(std::string_view text);
  static SupportStatus Validate(std::string_view minimumVersion, std::string_view currentVersion);
};

}  // namespace mavo::sdk::framework
