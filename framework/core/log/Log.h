#pragma once
// The framework log. Every entry has a level (0 Verbose, 1 Debug, 2 Info, 3 Warning, 4 Error,
// 5 Fatal) and a tag, and becomes one line
//   "[app] [ D ] [tag] [thread name-thread id] message"
// (app "GAME" until `Init`), with "\nException: " and the error's type and message after it
// when one is given. Two filters decide where an entry goes:
// - at or above the runtime level (0 until `Init`): kept in memory as a `LogRecord` (the latest
//   2000, told to the trackers) and written to the engine's console;
// - at or above the persistent level (1 until `Init`; 65535: never): appended to the rolling
//   offline log "revaruv". Lines wait in memory until `Init` has created that log.
// An entry below both is dropped before anything is formatted. `Init` also makes this log the
// delegate of the platform kits' `Logger`, so their entries become lines here too.
//
// Any thread may log. Logging reports no failure to its caller, except that an exception thrown
// by a tracker or a platform-kit delegate reaches the code that logged; a level outside 0 to 5
// that passes the filters throws std::out_of_range. The `syncFirebase` flag is ignored: nothing
// of the log reaches crash reporting.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/log/LogRecord.h"
#include "framework/core/log/logger/Logger.h"

namespace mavo::sdk::framework::utils::log {

class Log {
 public:
  static constexpr int32_t MaxRecords = 2000;
  static constexpr std::string_view RevaRuvLogName = "revaruv";
  static constexpr int32_t NoPersistentLevel = 65535;

  using Tracker = std::function<void(const LogRecord& record)>;

  // Only the first call does anything.
  static void Init(std::string_view appName, int32_t fileSizeLimit, int32_t fileCount, int32_t persistentLevel,
                   int32_t runtimeLevel);

  static void Verbose(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Debug(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Info(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Warning(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Error(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void Fatal(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);

  static void V(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr);
  static void D(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void I(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void W(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);
  static void E(std::string_view message, std::string_view tag = {}, std::exception_ptr exception = nullptr,
                bool syncFirebase = false);

  // The common body, and the delegate registered with the platform kits' `Logger`. Extras are ignored.
  static void LogInternal(int32_t level, std::string_view message, std::string_view tag, std::exception_ptr exception,
                          const varozu::logger::LogExtras* extras);

  // Whether an entry of `level` passes either filter (what the platform kits' `Logger` asks).
  static bool IsLoggable(int32_t level);

  static void SetRuntimeLevel(int32_t level);
  // 65535 drops every line from then on; any other level writes to "revaruv" (with the waiting
  // lines first). It does not create the offline log: it is meant for use after `Init`.
  static void SetPersistentLevel(int32_t level);
  // Stored; nothing reads it.
  static void SetListening(bool listening);

  // Trackers are told of every new record on the logging thread, in registration order. A null
  // tracker is ignored (answer 0). Once `RemoveTracker` returns, the tracker is not called again.
  static int AddTracker(Tracker tracker);
  static void RemoveTracker(int trackerId);

  // The records kept, oldest first: all of them, or those whose tag is the filter or the app name.
  static std::vector<LogRecord> DumpRecords(std::optional<std::string_view> tagFilter = std::nullopt);

  // Lets the trackers go.
  static void Dispose();
};

}  // namespace mavo::sdk::framework::utils::log

namespace mavo::sdk::framework {
// Framework code reaches the log as `Log` from any of its namespaces.
using utils::log::Log;
}  // namespace mavo::sdk::framework
