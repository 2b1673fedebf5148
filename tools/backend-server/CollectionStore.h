#pragma once
// The development collection service of the maker's analytics uploader: batches of records
// (events, user properties, screens) per device, kept in SQLite ("collection.sqlite"). A record
// is known by its device and its id, so a batch sent again after a lost answer adds nothing.
//
//   POST /collect/v1/batch                 {"app_id", "device", "records": [{"id", "type", "name", ...}]}
//        200 {"code":0,"message":"ok","data":{"accepted":N,"duplicates":M}}
//        400 {"code":400,"message":"<what is wrong, naming the field>"}
//   GET  /collect/v1/devices               {"data":{"devices":[{"device","records"}]}}
//   GET  /collect/v1/devices/<device>/events?after=SEQ&limit=N
//        {"data":{"events":[{"seq","id","type","name","params"|"value","priority","ts","received_ms"}]}}
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform::sqlite {
class SqliteDatabase;
}

namespace backendserver {

struct CollectionAnswer {
  int status = 200;
  std::string body;
};

class CollectionStore {
 public:
  static constexpr const char* kPrefix = "/collect/v1/";
  static constexpr std::size_t kMaxBodyBytes = 4u << 20;
  static constexpr std::size_t kMaxRecords = 1000;
  static constexpr std::size_t kMaxNameLength = 128;
  static constexpr std::size_t kMaxReadLimit = 5000;

  explicit CollectionStore(const std::filesystem::path& databaseFile);  // throws on an unusable file
  ~CollectionStore();

  // Whether a path belongs to the collection service.
  static bool Owns(const std::string& path);
  CollectionAnswer Handle(const std::string& method, const std::string& path,
                          const std::map<std::string, std::string>& params, const std::string& body);

 private:
  CollectionAnswer Upload(const std::string& body);
  CollectionAnswer Devices();
  CollectionAnswer Events(const std::string& device, const std::map<std::string, std::string>& params);

  std::mutex _mutex;
  std::unique_ptr<platform::sqlite::SqliteDatabase> _db;
};

}  // namespace backendserver
