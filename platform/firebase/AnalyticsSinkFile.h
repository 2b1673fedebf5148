#pragma once
// One analytics sink's record on the desktop: each call it receives is appended as one JSON line
// to "analytics/<name>.jsonl" in the persistent data folder. Past kMaxFileBytes the file is moved
// to ".old" and a new one starts, so a long session keeps a bounded record. The file stays open
// between lines (each line is flushed at once) and is opened again when the data folder changes or
// the file was taken away. Thread-safe.
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::analytics {

class AnalyticsSinkFile {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  static constexpr const char* kFolder = "analytics";

  explicit AnalyticsSinkFile(std::string channel) : _channel(std::move(channel)) {}
  ~AnalyticsSinkFile();
  AnalyticsSinkFile(const AnalyticsSinkFile&) = delete;
  AnalyticsSinkFile& operator=(const AnalyticsSinkFile&) = delete;

  // Adds "ts" (Unix milliseconds) and "channel" to the record and appends it.
  void Append(nlohmann::json record);
  std::filesystem::path Path() const;

 private:
  bool Open(const std::filesystem::path& path);
  void Close();
  bool StillLinked() const;

  std::string _channel;
  std::mutex _mutex;
  std::filesystem::path _openPath;
  std::FILE* _out = nullptr;
  std::uint64_t _openGeneration = 0;  // the data folder's generation when the file was opened
  std::uintmax_t _size = 0;
};

}  // namespace platform::analytics
