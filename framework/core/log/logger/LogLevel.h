#pragma once
// The six log levels of the platform kits and the framework: 0 Verbose, 1 Debug, 2 Info,
// 3 Warning, 4 Error, 5 Fatal. Each line carries its level's tag.
#include <array>
#include <string_view>

namespace mavo::sdk::varozu::logger {

class LogLevel {
 public:
  static constexpr std::array<std::string_view, 6> LevelTags = {" V ", " D ", " I ", " W ", " E ", " F "};
};

}  // namespace mavo::sdk::varozu::logger
