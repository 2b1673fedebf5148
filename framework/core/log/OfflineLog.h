#pragma once
// The offline logs' static facade: argument checks and defaults in front of the process's one
// `IOfflineLogger` (an `AndroidOfflineLogger`, made on first use). Its warnings go straight to the
// engine's console, never through the framework log, which writes into these logs itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/log/IOfflineLogger.h"

namespace mavo::offlinelog {

class OfflineLog {
 public:
  static constexpr int32_t DefaultFileSizeLimit = 10485760;
  static constexpr int32_t DefaultFileCount = 7;

  // Made once, even when several threads ask first; a failure to make it reaches the asking caller.
  static std::shared_ptr<IOfflineLogger> OfflineLogger();

  // An empty name answers false; a limit or count of 0 or less takes the default; a roll time
  // other than 7 is ignored, with a warning.
  static bool CreateLogger(std::string_view logName, int32_t fileSizeLimit, int32_t fileRollTime, int32_t fileCount,
                           bool echo, FormatterMode formatter);
  // An empty name or message answers false.
  static bool LogMessage(std::string_view logName, std::string_view message);
  // "" (with a warning) when the logger knows no folder.
  static std::string GetLogRootDir();
};

}  // namespace mavo::offlinelog
