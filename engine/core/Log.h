#pragma once
// The engine's log sink. Every layer writes through here; lines go to stderr,
// to an optional log file, and to any registered listener (tests read lines
// from a listener instead of scraping stderr).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The log's part of a run's settings (filled by the composition root).
struct LogSettings {
  std::string file;  // log lines also go here; empty: no file
};

class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Opens (appends to) a log file; an empty path closes it. Returns false when the file cannot be opened.
  static bool SetFile(const std::string& path);
  // Lines below this level are dropped before they reach any output.
  static void SetMinimumLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
  // Back to the start state: every level passes, no log file. Stderr and listeners stay as they are.
  static void Reset();

  // Listeners are called under the sink's lock, in registration order, from the writing thread.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

// Records every line while alive; for tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  int _id;
};

}  // namespace engine
