#pragma once
// The maker's uploader's queue on the device: events, user properties and screens waiting to be
// uploaded, oldest first, in one SQLite file ("mavo_analytics/queue.db" of the data folder), and
// the uploader's ids made once per installation. Each record gets its own id when queued, so a
// batch sent twice (its answer was lost) is recognised by the collection server.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sqlite {
class SqliteDatabase;
class SqliteStatement;
}

namespace platform::mavoanalytics {

struct QueuedRecord {
  int64_t seq = 0;       // queue order
  std::string id;        // unique per record
  std::string type;      // "event", "property" or "screen"
  std::string name;      // event name, property key or screen name
  std::string payload;   // event parameters as JSON object text ("" for none), or the property value
  int32_t priority = 0;
  int64_t timeMs = 0;    // Unix time when queued
};

class UploadQueue {
 public:
  static constexpr const char* kFolderName = "mavo_analytics";
  static constexpr const char* kFileName = "queue.db";
  // Beyond this the oldest records are dropped, so a device that never reaches the server does
  // not fill its disk.
  static constexpr std::size_t kMaxRecords = 100000;

  // Opens (creating) the queue in `dataFolder`; throws platform::sqlite::SqliteError.
  explicit UploadQueue(const std::filesystem::path& dataFolder);
  ~UploadQueue();

  // The records dropped to stay within kMaxRecords (0 mostly).
  std::size_t Append(std::string_view type, std::string_view name, std::string_view payload, int32_t priority,
                     int64_t timeMs);
  // Several records in one transaction (their seq and id are made here); the records dropped.
  std::size_t AppendAll(const std::vector<QueuedRecord>& records);
  std::vector<QueuedRecord> Oldest(std::size_t limit);
  // Removes every record up to `seq` inclusive.
  void RemoveThrough(int64_t seq);
  // Kept as records come and go (counted once when the queue opens), so asking costs nothing.
  std::size_t Count() const { return _count; }

  // A value kept with the queue, made by `make` the first time it is asked for.
  std::string MetaOnce(std::string_view key, std::string (*make)());

  // The records of the queue in `dataFolder` without changing it (the viewer); none when absent.
  static std::vector<QueuedRecord> Read(const std::filesystem::path& dataFolder, std::size_t limit);

 private:
  void Recount() noexcept;
  std::size_t AppendOne(std::string_view type, std::string_view name, std::string_view payload, int32_t priority,
                        int64_t timeMs);

  std::unique_ptr<sqlite::SqliteDatabase> _db;
  // Prepared once: parsing the text again for each record cost more than the insert itself.
  // Declared after the database, so they are finalised before it closes.
  std::unique_ptr<sqlite::SqliteStatement> _insert;
  std::unique_ptr<sqlite::SqliteStatement> _drop;
  std::size_t _count = 0;
};

}  // namespace platform::mavoanalytics
