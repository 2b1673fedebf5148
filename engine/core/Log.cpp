/*
 * Sends each log line to stderr, an optional file and the registered listeners, all held in one
 * process-wide Sink. Write does the work under the sink's mutex, so lines from several threads
 * come out whole and in the same order everywhere; the setters take that same mutex. LogCapture is
 * built on top: it registers a listener that copies lines into a store with a lock of its own,
 * which its queries search.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/core/ResetRegistry.h"

namespace engine {
namespace {

struct Sink {
  std::mutex mutex;
  std::FILE* file = nullptr;
  LogLevel minimum = LogLevel::Info;
  bool toStderr = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Listener>> listeners;
};

Sink& GetSink() {
  static Sink* sink = new Sink();  // never destroyed: logging stays valid during static teardown
  return *sink;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  if (level < sink.minimum) return;
  if (sink.toStderr) {
    // The view need not end in a zero byte, so the precision bounds how much is read.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
  }
  if (sink.file) {
    std::fprintf(sink.file, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    // Flushed per line, so what was logged survives a crash of the process.
    std::fflush(sink.file);
  }
  // The mutex is not recursive and is still held here, so a listener must not call Log itself.
  for (auto& [id, listener] : sink.listeners) listener(level, message);
}

bool Log::SetFile(const std::string& path) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  // The old file closes first, so a failed open leaves no log file rather than the previous one.
  if (sink.file) {
    std::fclose(sink.file);
    sink.file = nullptr;
  }
  if (path.empty()) return true;
  sink.file = std::fopen(path.c_str(), "a");
  return sink.file != nullptr;
}

void Log::SetMinimumLevel(LogLevel level) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  sink.minimum = level;
}

void Log::Reset() {
  // Each call locks for itself; holding the sink's mutex around them would deadlock.
  SetMinimumLevel(LogLevel::Info);
  SetFile({});
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] { Log::Reset(); });
}  // namespace

void Log::SetStderrEnabled(bool enabled) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  sink.toStderr = enabled;
}

int Log::AddListener(Listener listener) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  // Ids only grow, so a stale id cannot remove a later listener.
  int id = sink.nextId++;
  sink.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(int id) {
  Sink& sink = GetSink();
  std::lock_guard lock(sink.mutex);
  std::erase_if(sink.listeners, [id](const auto& entry) { return entry.first == id; });
}

struct LogCapture::Impl {
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : _impl(std::make_unique<Impl>()) {
  Impl* impl = _impl.get();
  _id = Log::AddListener([impl](LogLevel level, std::string_view text) {
    std::lock_guard lock(impl->mutex);
    impl->lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // Takes the sink's lock, so a Write in progress on another thread ends before the Impl its
  // listener points at is freed.
  Log::RemoveListener(_id);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->lines;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(_impl->mutex);
  for (const auto& line : _impl->lines)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(_impl->mutex);
  int n = 0;
  for (const auto& line : _impl->lines)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_impl->mutex);
  _impl->lines.clear();
}

}  // namespace engine
