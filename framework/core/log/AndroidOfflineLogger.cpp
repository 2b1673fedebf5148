/*
 * Carries the offline-log calls to one Java object, which the constructor builds from the player's
 * current activity and the other methods then share. Creating a log and writing to it return the
 * Java side's own success flag, while a log folder that is null or empty comes back as "".
 */
#include "framework/core/log/AndroidOfflineLogger.h"

#include <optional>

#include "engine/core/Log.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaVm.h"

namespace mavo::offlinelog {

using platform::native::JavaClass;
using platform::native::JavaObject;
using platform::native::ScopedJavaAttach;

AndroidOfflineLogger::AndroidOfflineLogger() {
  ScopedJavaAttach attach;
  JavaClass player = JavaClass::Find(platform::native::EnginePlayer::kClassName);
  JavaObject activity = player.GetStatic<JavaObject>("currentActivity");
  _androidInst = JavaObject::New(JavaClassName, activity);
}

bool AndroidOfflineLogger::CreateLogger(std::string_view logName, int32_t fileSizeLimit, int32_t, int32_t fileCount,
                                        bool echo, FormatterMode formatter) {
  ScopedJavaAttach attach;
  // The formatter crosses as its number, so renumbering FormatterMode changes what the Java side
  // receives.
  return _androidInst.Call<bool>("createLogger", logName, fileSizeLimit, fileCount, echo,
                                 static_cast<int32_t>(formatter));
}

bool AndroidOfflineLogger::LogMessage(std::string_view logName, std::string_view message) {
  ScopedJavaAttach attach;
  return _androidInst.Call<bool>("log", logName, message);
}

std::string AndroidOfflineLogger::GetLogRootDir() {
  ScopedJavaAttach attach;
  // The optional keeps a Java null apart from an empty string, so each case gets its own console
  // message.
  std::optional<std::string> folder = _androidInst.Call<std::optional<std::string>>("getLogRootDir");
  if (!folder) {
    engine::Log::Error("GetLogRootDir: Received null from Android native code.");
    return {};
  }
  if (folder->empty()) {
    engine::Log::Warning("GetLogRootDir: Received empty string from Android native code.");
    return {};
  }
  return *folder;
}

}  // namespace mavo::offlinelog
