#pragma once
// What keeps the offline logs: named rolling log files on the device, written by the native side.
#include <cstdint>
#include <string>
#include <string_view>

namespace mavo::offlinelog {

// Passed through to the native side, which decides what each adds to a line: MAIN a time stamp,
// RAW nothing.
enum class FormatterMode : int32_t { MAIN = 0, RAW = 1 };

class IOfflineLogger {
 public:
  virtual ~IOfflineLogger() = default;
  virtual bool CreateLogger(std::string_view logName, int32_t fileSizeLimit, int32_t fileRollTime, int32_t fileCount,
                            bool echo, FormatterMode formatter) = 0;
  virtual bool LogMessage(std::string_view logName, std::string_view message) = 0;
  virtual std::string GetLogRootDir() = 0;
};

}  // namespace mavo::offlinelog
