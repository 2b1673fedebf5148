#pragma once
// The offline logs through the native offline-log library, the Java class
// "com.mavo.artifact.OfflineLog" constructed with the current activity. Each call attaches the
// calling thread for its duration when it is not attached: the framework log writes from any thread.
#include "framework/core/log/IOfflineLogger.h"
#include "platform/native/JavaObject.h"

namespace mavo::offlinelog {

class AndroidOfflineLogger : public IOfflineLogger {
 public:
  static constexpr const char* JavaClassName = "com.mavo.artifact.OfflineLog";

  // A failure of the Java side (no activity, no class) is thrown to the caller.
  AndroidOfflineLogger();

  // The roll time is not passed on: the native side rolls by size.
  bool CreateLogger(std::string_view logName, int32_t fileSizeLimit, int32_t fileRollTime, int32_t fileCount, bool echo,
                    FormatterMode formatter) override;
  bool LogMessage(std::string_view logName, std::string_view message) override;
  // "" with an engine-console error for a null answer, a warning for an empty one.
  std::string GetLogRootDir() override;

 private:
  platform::native::JavaObject _androidInst;
};

}  // namespace mavo::offlinelog
