/*
 * Checks the arguments of offline log calls, replaces unusable limits with defaults and hands the
 * call to one shared logger. `Logger` makes that logger on first use and keeps it in an atomic
 * shared pointer, so later calls take no creation lock. A reset clears the pointer, and the next
 * call makes a new logger.
 */
#include "framework/core/log/OfflineLog.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/AndroidOfflineLogger.h"

namespace mavo::offlinelog {
namespace {

constexpr int32_t kFileRollTime = 7;

struct Holder {
  std::mutex createMutex;
  std::atomic<std::shared_ptr<IOfflineLogger>> logger;
};

Holder& GetHolder() {
  static Holder* holder = new Holder();  // never destroyed: the framework log may write during teardown
  return *holder;
}

std::shared_ptr<IOfflineLogger> Logger() {
  Holder& holder = GetHolder();
  if (auto logger = holder.logger.load(std::memory_order_acquire)) return logger;
  std::lock_guard lock(holder.createMutex);
  // Checked again under the lock, since another thread may have made the logger while this one
  // waited.
  if (auto logger = holder.logger.load(std::memory_order_acquire)) return logger;
  // If this throws, the pointer stays null and the next call tries again.
  auto logger = std::make_shared<AndroidOfflineLogger>();
  holder.logger.store(logger, std::memory_order_release);
  return logger;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  // A caller that already holds the old logger keeps it alive until its call ends.
  GetHolder().logger.store(nullptr);
});

}  // namespace

std::shared_ptr<IOfflineLogger> OfflineLog::OfflineLogger() { return Logger(); }

bool OfflineLog::CreateLogger(std::string_view logName, int32_t fileSizeLimit, int32_t fileRollTime,
                              int32_t fileCount, bool echo, FormatterMode formatter) {
  if (logName.empty()) {
    engine::Log::Warning("Log name cannot be null or empty");
    return false;
  }
  if (fileSizeLimit <= 0) {
    engine::Log::Warning("Invalid file size limit: " + std::to_string(fileSizeLimit) + ". Using default value.");
    fileSizeLimit = DefaultFileSizeLimit;
  }
  if (fileCount <= 0) {
    engine::Log::Warning("Invalid file count: " + std::to_string(fileCount) + ". Using default value.");
    fileCount = DefaultFileCount;
  }
  // Only warns: the value is still passed on as given, and the call goes ahead.
  if (fileRollTime != kFileRollTime) engine::Log::Warning("fileRollTime parameter is ignored on Android platform");
  return Logger()->CreateLogger(logName, fileSizeLimit, fileRollTime, fileCount, echo, formatter);
}

bool OfflineLog::LogMessage(std::string_view logName, std::string_view message) {
  if (logName.empty()) {
    engine::Log::Warning("Log name cannot be null or empty");
    return false;
  }
  if (message.empty()) {
    engine::Log::Warning("Message cannot be null or empty");
    return false;
  }
  return Logger()->LogMessage(logName, message);
}

std::string OfflineLog::GetLogRootDir() {
  std::string folder = Logger()->GetLogRootDir();
  if (folder.empty()) {
    engine::Log::Warning("Failed to retrieve log root directory. Returning empty string.");
    return {};
  }
  return folder;
}

}  // namespace mavo::offlinelog
