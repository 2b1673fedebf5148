#pragma once
// One analytics sink's record on the desktop: each call it receives is appended as one JSON line
// to "analytics/<name>.jsonl" in the persistent data folder. Past kMaxFileBytes the file is moved
// to ".old" and a new one starts, so a long session keeps a bounded record.
// Thread-safe.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::analytics {

class AnalyticsSinkFile {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  static constexpr const char* kFolder = "analytics";

  explicit AnalyticsSinkFile(std::string channel) : _channel(std::move(channel)) {}

  // Adds "ts" (Unix milliseconds) and "channel" to the record and appends it.
  void Append(nlohmann::json record);
  std::filesystem::path Path() const;

 private:
  std::string _channel;
  std::mutex _mutex;
};

}  // namespace platform::analytics
