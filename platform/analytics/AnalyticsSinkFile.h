#pragma once
// One analytics sink's record on the desktop: each call it receives becomes one JSON line of
// "analytics/<name>.jsonl" in the persistent data folder. Past kMaxFileBytes the file is moved to
// ".old" and a new one starts, so a long session keeps a bounded record.
//
// As the real SDKs log on threads of their own, the caller only stamps and queues the record:
// one writer thread shared by every sink formats the lines, appends them in queue order and
// flushes each file once per batch (a batch gathers for at most kBatchWindow). The lines reach the
// disk at FlushAll, which the engine runs at Settle, on pause, at Quit and when it stops, and when
// a sink goes away; a killed process loses at most the lines of the last batch. The file stays
// open between batches and is opened again when the data folder changes or the file was taken
// away. Thread-safe.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/analytics/RecordLine.h"

namespace platform::analytics {

class AnalyticsSinkFile {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  static constexpr const char* kFolder = "analytics";
  static constexpr std::chrono::milliseconds kBatchWindow{20};

  explicit AnalyticsSinkFile(std::string channel) : _channel(std::move(channel)) {}
  // Writes what it still has queued first.
  ~AnalyticsSinkFile();
  AnalyticsSinkFile(const AnalyticsSinkFile&) = delete;
  AnalyticsSinkFile& operator=(const AnalyticsSinkFile&) = delete;

  // Adds "ts" (Unix milliseconds, now) and "channel" to the record and queues it for the file of
  // the current data folder.
  void Append(nlohmann::json record);
  // The same with the record made on the writer thread, so building it costs the caller nothing;
  // `make` must own everything it reads.
  void AppendLater(std::function<nlohmann::json()> make);
  // The same for a record the caller keeps too: it is shared, not copied, and `Write` puts its
  // members into the line on the writer thread, with no tree of JSON nodes made.
  template <auto Write, class T>
  void AppendShared(std::shared_ptr<const T> record) {
    Queue({}, nullptr, std::move(record),
          [](const void* kept, RecordLine& line) { Write(*static_cast<const T*>(kept), line); });
  }
  std::filesystem::path Path() const;

  // Returns once every line queued so far, by any sink, is written and flushed.
  static void FlushAll();
  // CPU time the writer thread has spent so far (what the callers no longer pay).
  static double WriterCpuMs();

 private:
  friend struct SinkWriter;
  using WriteShared = void (*)(const void*, RecordLine&);
  void Queue(nlohmann::json record, std::function<nlohmann::json()> make, std::shared_ptr<const void> shared = nullptr,
             WriteShared write = nullptr);
  // Writer thread only.
  void WriteLine(const std::shared_ptr<const std::filesystem::path>& path, std::string_view line, std::uint64_t batch);
  void FlushFile();
  bool Open(const std::filesystem::path& path);
  void Close();
  bool StillLinked() const;

  std::string _channel;
  // The file of the data folder current when a record is queued; made again when it is set again.
  std::mutex _pathMutex;
  std::shared_ptr<const std::filesystem::path> _path;
  std::uint64_t _pathGeneration = 0;
  // The writer thread's.
  std::shared_ptr<const std::filesystem::path> _openPath;
  std::FILE* _out = nullptr;
  std::uintmax_t _size = 0;
  std::uint64_t _checkedBatch = 0;  // the batch in which the open file was last seen still linked
};

}  // namespace platform::analytics
