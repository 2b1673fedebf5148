/*
 * Keeps recent log lines and custom keys and attaches a copy of them to each recorded exception,
 * so a report shows what led up to it. Record builds the report; with collection on, DeliverLocked
 * appends it to a file as one line of JSON, and with collection off it waits in a queue until
 * SetCrashlyticsCollectionEnabled(true) delivers it. One mutex covers this state, while
 * ReadReportFile parses a file back without touching it.
 */
#include "platform/crashlytics/Crashlytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/core/ResetRegistry.h"

namespace platform::firebase {

namespace {

std::string Cut(std::string_view text) {
  return std::string(text.substr(0, Crashlytics::kMaxTextLength));
}

// A live engine's clock is preferred so that reports follow the engine's time; without one, a
// separate clock stands in.
std::int64_t NowMs() {
  if (engine::Engine* live = engine::Engine::TryCurrent()) return live->GetClock().UtcNowMs();
  static engine::Clock systemClock;
  return systemClock.UtcNowMs();
}

nlohmann::json ToJson(const CrashReport& report) {
  nlohmann::json j;
  j["time_ms"] = report.timeMs;
  j["fatal"] = report.fatal;
  j["type"] = report.type;
  j["message"] = report.message;
  j["logs"] = report.logs;
  j["keys"] = report.customKeys;
  return j;
}

}  // namespace

Crashlytics& Crashlytics::Instance() {
  // Never destroyed: work the engine finishes at exit may still report.
  static Crashlytics* instance = new Crashlytics();
  return *instance;
}

void Crashlytics::Log(std::string_view message) {
  std::lock_guard lock(_mutex);
  _logs.push_back(Cut(message));
  while (_logs.size() > kMaxLogLines) _logs.pop_front();
}

void Crashlytics::SetCustomKey(std::string_view key, std::string_view value) {
  if (key.empty()) return;
  std::lock_guard lock(_mutex);
  std::string name = Cut(key);
  // A full table still takes new values for keys it has; a new key is dropped. The name is cut
  // before the lookup, so two long keys with the same beginning share one entry.
  if (_keys.size() >= kMaxCustomKeys && !_keys.contains(name)) return;
  _keys[name] = Cut(value);
}

void Crashlytics::RecordException(std::exception_ptr error) {
  if (error) Record(engine::ExceptionInfo::From(error));
}

void Crashlytics::RecordException(const std::exception& error) { Record(engine::ExceptionInfo::From(error)); }

void Crashlytics::RecordException(const engine::ExceptionInfo& error) { Record(error); }

void Crashlytics::Record(const engine::ExceptionInfo& info) {
  std::lock_guard lock(_mutex);
  CrashReport report;
  report.timeMs = NowMs();
  report.type = info.type;
  report.message = Cut(info.message);
  // Logs and keys are copied now, so a report that waits in the queue keeps the state at the time
  // of the error.
  report.logs.assign(_logs.begin(), _logs.end());
  report.customKeys = _keys;
  if (_enabled) {
    DeliverLocked(std::move(report));
    return;
  }
  _pending.Push(std::move(report));
}

void Crashlytics::SetCrashlyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(_mutex);
  // Repeating the current setting does nothing. Switching off keeps what was delivered and makes
  // later reports wait again.
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (!enabled) return;
  if (_pending.Dropped() > 0) {
    engine::Log::Warning("Crashlytics: " + std::to_string(_pending.Dropped()) +
                         " reports made before collection was enabled were dropped");
  }
  for (CrashReport& report : _pending.TakeAll()) DeliverLocked(std::move(report));
}

// The caller must hold _mutex, as Record and SetCrashlyticsCollectionEnabled do.
void Crashlytics::DeliverLocked(CrashReport report) {
  std::filesystem::path path = engine::Paths::PersistentDataPath() / kReportFileName;
  // A FIFO would hang the write, a device or a link out of the folder take it elsewhere: such a
  // file is moved aside (named in the log) and the report starts a file of its own.
  std::string why;
  if (engine::FileSystem::InspectStoreFile(engine::Paths::PersistentDataPath(), path, &why) ==
      engine::FileSystem::StoreEntry::Unusable) {
    std::string keepError;
    auto kept = engine::FileSystem::KeepAside(path, /*move=*/true, 3, &keepError);
    engine::Log::Error("Crashlytics: cannot use '" + path.string() + "' (" + why + "); " +
                       (kept ? "it was kept as '" + kept->string() + "'" : "it could not be moved aside: " + keepError));
    // The report is given up here: it reaches neither the file nor the delivered list.
    if (!kept) return;
  }
  auto size = engine::FileSystem::FileSize(path);
  // The size is checked before the write, so a report can take the file past the limit; the next
  // delivery then moves it to ".old" and starts a new one.
  if (size && *size > kMaxReportFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    engine::FileSystem::Move(path, old);
  }
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Without indentation the JSON stays on one line, since newlines inside strings are escaped,
    // and ReadReportFile can split at line ends. Cut can split a multi-byte character; the replace
    // handler writes a substitute for such invalid UTF-8, where the default would throw.
    if (out) out << ToJson(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) engine::Log::Error("Crashlytics: could not write the report file " + path.string());
  }
  // Kept in memory even when the write failed; the oldest go first once the list is over its
  // limit.
  _delivered.push_back(std::move(report));
  while (_delivered.size() > kMaxDeliveredInMemory) _delivered.pop_front();
}

bool Crashlytics::IsCrashlyticsCollectionEnabled() const {
  std::lock_guard lock(_mutex);
  return _enabled;
}

void Crashlytics::SetUncaughtExceptionsFatal(bool fatal) {
  std::lock_guard lock(_mutex);
  _uncaughtFatal = fatal;
}

bool Crashlytics::UncaughtExceptionsFatal() const {
  std::lock_guard lock(_mutex);
  return _uncaughtFatal;
}

std::vector<CrashReport> Crashlytics::DeliveredReports() const {
  std::lock_guard lock(_mutex);
  return {_delivered.begin(), _delivered.end()};
}

std::size_t Crashlytics::PendingReportCount() const {
  std::lock_guard lock(_mutex);
  return _pending.Size();
}

std::size_t Crashlytics::DroppedReportCount() const {
  std::lock_guard lock(_mutex);
  return _pending.Dropped();
}

std::vector<std::string> Crashlytics::LogLines() const {
  std::lock_guard lock(_mutex);
  return {_logs.begin(), _logs.end()};
}

std::map<std::string, std::string> Crashlytics::CustomKeys() const {
  std::lock_guard lock(_mutex);
  return _keys;
}

std::filesystem::path Crashlytics::ReportFilePath() const {
  return engine::Paths::PersistentDataPath() / kReportFileName;
}

std::vector<CrashReport> Crashlytics::ReadReportFile(const std::filesystem::path& path) {
  std::vector<CrashReport> reports;
  auto text = engine::FileSystem::ReadText(path, 4 * kMaxReportFileBytes);
  if (!text) return reports;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    // A last line without a newline ends at the text's end: for two "{}" lines with one newline
    // between them, the ranges are 0 to 2 and 3 to 5, and start then becomes 6, which ends the
    // loop.
    if (end == std::string::npos) end = text->size();
    auto j = engine::ParsePlainJsonOrDiscarded(std::string_view(*text).substr(start, end - start));
    start = end + 1;
    if (!j.is_object()) continue;
    try {
      CrashReport report;
      // A missing field takes its default; one of the wrong type throws, and the whole line is
      // skipped.
      report.timeMs = j.value("time_ms", std::int64_t{0});
      report.fatal = j.value("fatal", false);
      report.type = j.value("type", std::string());
      report.message = j.value("message", std::string());
      report.logs = j.value("logs", std::vector<std::string>{});
      report.customKeys = j.value("keys", std::map<std::string, std::string>{});
      reports.push_back(std::move(report));
    } catch (const std::exception&) {
      // a line of another shape is skipped
    }
  }
  return reports;
}

// Clears what is held in memory and turns collection off; the report files on disk stay.
void Crashlytics::Reset() {
  std::lock_guard lock(_mutex);
  _enabled = false;
  _uncaughtFatal = false;
  _logs.clear();
  _keys.clear();
  _pending.Clear();
  _delivered.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Crashlytics::Instance().Reset(); });
}  // namespace

}  // namespace platform::firebase
