#pragma once
// The game's gate to crash reporting. Off until Enable, called once the cloud services
// are ready: until then error reports are held (the newest kMaxPendingReports) and log
// lines and custom keys are dropped. Enable delivers the held reports in order.
// Main thread, except where noted.
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/firebase/ExceptionInfo.h"

namespace game {

struct RecordException {
  platform::firebase::ExceptionInfo e;
  std::string log;
};

class FirebaseExtension {
 public:
  static constexpr std::size_t kMaxPendingReports = 64;

  // On: the error's full description and `error` (when not empty) as error lines, `error` as a
  // crash-report log line, then a non-fatal report. Off: held. A null error is ignored.
  static void LogException(std::exception_ptr exception, std::string_view error = {});
  static void LogException(const std::exception& exception, std::string_view error = {});
  static void LogMessage(std::string_view message);
  static void SetCustomData(std::string_view key, std::string_view value);

  static void Enable();
  static bool IsEnable();

  // Treats uncaught errors as fatal, sets the custom keys "level" and "coin", delivers the held reports.
  static void InitCrashlytics(int level, int coin);
  static void LogCurrentRecordExceptions();

  // The signed-in user's id, remembered once found; nullopt while off or with nobody signed in.
  static std::optional<std::string> CurrentAuthUserID();

  // Fetches the installation token (any thread). On success it is stored and `callback` runs, both
  // on the main thread; on failure or cancellation nothing happens. The token is never logged.
  static void InitFirebaseABID(std::function<void()> callback);
  static std::string FirebaseABTestID();

  static std::size_t PendingCount();
  static std::size_t DroppedCount();
  // Back to the state at process start (tests).
  static void Reset();

 private:
  static void Hold(RecordException record);
};

}  // namespace game
