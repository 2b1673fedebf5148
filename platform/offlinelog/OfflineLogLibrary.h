#pragma once
// Service header.
// The maker's offline-log library on the Java side: the class "com.mavo.artifact.OfflineLog",
// constructed with the activity, keeps named rolling logs under the folder "offline_logs" of the
// activity's data folder, one folder per log name (RollingLogFile does the files).
//
//   createLogger(String name, int fileSizeLimit, int fileCount, boolean echo, int formatter) -> boolean
//   log(String name, String message) -> boolean
//   getLogRootDir() -> String
//
// A name must be a plain file name, the limit and the count positive and the formatter 0 (MAIN:
// a local time stamp before each line) or 1 (RAW: the line as given); otherwise createLogger
// answers false. Creating a log again changes its settings. `log` answers false for a name not
// created on this object and for a line that could not be written. Any thread may call.
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform::offlinelog {

class RollingLogFile;

class OfflineLogLibrary {
 public:
  static constexpr const char* kClassName = "com.mavo.artifact.OfflineLog";
  static constexpr const char* kFolderName = "offline_logs";

  // Adds the class to the registry (it adds itself to JavaLibraries).
  static void Register();

  // The writer of a created log in `root` (a getLogRootDir answer), or null: what tests read back.
  static std::shared_ptr<RollingLogFile> FindLog(const std::filesystem::path& root, std::string_view name);

  // Test controls, back to normal at reset.
  enum class RootDirAnswer { Folder, Null, Empty };
  static void SetRootDirAnswer(RootDirAnswer answer);
  // Every `log` call fails (a full disk).
  static void SetFailWrites(bool fail);
};

}  // namespace platform::offlinelog
