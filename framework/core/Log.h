#pragma once
// The framework's tagged logger. Lines go to the engine's log sink as "[tag] message",
// followed by the error's description when one is given. Any thread; never throws.
#include <exception>
#include <string_view>

namespace mavo::sdk::framework {

class Log {
 public:
  // Debug, info, warning and error levels. `sync` asks for the line to be written before returning,
  // which the sink always does.
  static void D(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool sync = false) noexcept;
  static void I(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool sync = false) noexcept;
  static void W(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool sync = false) noexcept;
  static void E(std::string_view message, std::string_view tag, std::exception_ptr exception = nullptr,
                bool sync = false) noexcept;
};

}  // namespace mavo::sdk::framework
