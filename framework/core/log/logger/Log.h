#pragma once
// The platform kits' static log (the native call gate and transport, the value conversion, the
// native ad bridge). Entries go to `Logger`; the `syncFirebase` flag is accepted and ignored.
#include <cstdint>
#include <exception>
#include <string_view>

namespace mavo::sdk::varozu::logger {

class Log {
 public:
  static void Debug(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Warning(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Error(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);

  static void D(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void I(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void W(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void E(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);

  // Whether an entry of `level` (1 Debug … 4 Error) would be kept anywhere: a long debug text is
  // built only when it is.
  static bool IsLoggable(int32_t level);
};

}  // namespace mavo::sdk::varozu::logger
