#pragma once
// The platform kits' log hub. It writes nothing itself: every entry goes to the delegates
// registered with it, in registration order; entries logged before the first registration are
// dropped. The framework log registers itself at its start, so both logs end in one place.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace mavo::sdk::varozu::logger {

using LogExtras = std::map<std::string, std::any>;
using LogDelegate = std::function<void(int32_t level, std::string_view message, std::string_view tag,
                                       std::exception_ptr exception, const LogExtras* extras)>;
// Whether a delegate would keep an entry of that level; lets callers skip building long texts.
using LogLevelFilter = std::function<bool(int32_t level)>;

class Logger {
 public:
  static Logger& Instance();

  // No duplicate check and no removal: delegates are registered once, at start-up. A delegate
  // without a filter counts as keeping every level.
  void AddLogDelegate(LogDelegate logDelegate, LogLevelFilter filter = {});
  // Whether an entry of `level` reaches any delegate (false before the first registration).
  bool IsLoggable(int32_t level) const;

  void Debug(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  void Info(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  void Warning(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  void Error(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  // A delegate's exception reaches the code that logged.
  void LogInternal(int32_t level, std::string_view message, std::string_view tag, std::exception_ptr exception,
                   const LogExtras* extras);

 private:
  Logger() = default;
};

}  // namespace mavo::sdk::varozu::logger
