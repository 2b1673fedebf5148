#pragma once
// Service header.
// Crash reporting: log lines and custom keys that go with each report, and non-fatal
// error reports. On the desktop a delivered report is appended as one JSON line to
// "crash_reports.jsonl" in the persistent data folder and kept in memory for tests.
//
// Collection starts switched off. Reports made while it is off are held (the newest
// kMaxPendingReports; older ones are counted as dropped) and delivered, in order, once
// collection is switched on. Log lines and keys are kept from the start, bounded.
//
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HeldQueue.h"
#include "engine/core/ExceptionInfo.h"

namespace platform::firebase {

struct CrashReport {
  std::int64_t timeMs = 0;  // Unix milliseconds when the report was made
  bool fatal = false;
  std::string type;
  std::string message;
  std::vector<std::string> logs;                 // the log lines before the report, oldest first
  std::map<std::string, std::string> customKeys;  // the keys when the report was made
};

class Crashlytics {
 public:
  static constexpr std::size_t kMaxPendingReports = 64;
  static constexpr std::size_t kMaxDeliveredInMemory = 256;
  static constexpr std::size_t kMaxLogLines = 64;
  static constexpr std::size_t kMaxCustomKeys = 64;
  static constexpr std::size_t kMaxTextLength = 1024;  // longer log lines, keys and values are cut
  static constexpr std::uintmax_t kMaxReportFileBytes = 1 << 20;  // then the file is moved to ".old"
  static constexpr const char* kReportFileName = "crash_reports.jsonl";

  static Crashlytics& Instance();

  void Log(std::string_view message);
  void SetCustomKey(std::string_view key, std::string_view value);
  // A non-fatal report of the error; a null pointer reports nothing.
  void RecordException(std::exception_ptr error);
  void RecordException(const std::exception& error);
  void RecordException(const engine::ExceptionInfo& error);

  void SetCrashlyticsCollectionEnabled(bool enabled);
  bool IsCrashlyticsCollectionEnabled() const;
  // Whether uncaught errors count as fatal (kept for the report's flag; the desktop has no crash hook).
  void SetUncaughtExceptionsFatal(bool fatal);
  bool UncaughtExceptionsFatal() const;

  // What a test can see.
  std::vector<CrashReport> DeliveredReports() const;
  std::size_t PendingReportCount() const;
  std::size_t DroppedReportCount() const;
  std::vector<std::string> LogLines() const;
  std::map<std::string, std::string> CustomKeys() const;
  std::filesystem::path ReportFilePath() const;
  // Parses a report file; lines that do not parse are skipped.
  static std::vector<CrashReport> ReadReportFile(const std::filesystem::path& path);
  // Forgets everything in memory and switches collection off (tests). The report file stays.
  void Reset();

 private:
  void Record(const engine::ExceptionInfo& info);
  void DeliverLocked(CrashReport report);

  mutable std::mutex _mutex;
  bool _enabled = false;
  bool _uncaughtFatal = false;
  std::deque<std::string> _logs;
  std::map<std::string, std::string> _keys;
  engine::HeldQueue<CrashReport> _pending{kMaxPendingReports};
  std::deque<CrashReport> _delivered;
};

}  // namespace platform::firebase
