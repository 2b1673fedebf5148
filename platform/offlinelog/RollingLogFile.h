#pragma once
// One named log kept as numbered text files in its own folder: "<name>_000001.log",
// "<name>_000002.log" … Lines are appended to the newest file; a line that would take it past
// the size limit starts the next file, and the oldest files go once there are more than the
// file count. No file ever grows past the limit (a single longer line is cut to fit). Opening
// a log that exists continues its newest file. Safe for concurrent writers.
//
// Whatever is not a regular file of the data folder where a log file or its folder belongs (a
// FIFO, a device, a link out) is moved aside with a warning before the file is opened, so it can
// neither hang the start nor take the lines elsewhere.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::offlinelog {

class RollingLogFile {
 public:
  enum class Format { Main = 0, Raw = 1 };  // Main puts the local time before each line
  struct Settings {
    int64_t sizeLimit = 10485760;
    int fileCount = 7;
    bool echo = false;  // each line also goes to the engine's console
    Format format = Format::Main;
  };

  // Null with `error` set when the folder or the file cannot be made. `base` is the data folder
  // the log lies in (default: the folder's parent); nothing outside it is written.
  static std::shared_ptr<RollingLogFile> Open(std::filesystem::path folder, std::string name, Settings settings,
                                              std::string* error = nullptr, std::filesystem::path base = {});
  ~RollingLogFile();
  RollingLogFile(const RollingLogFile&) = delete;
  RollingLogFile& operator=(const RollingLogFile&) = delete;

  // New limits apply from the next line; a smaller count prunes at once.
  void Configure(Settings settings);
  bool Append(std::string_view message);

  const std::filesystem::path& Folder() const { return _folder; }
  // The files kept, oldest first.
  std::vector<std::filesystem::path> Files() const;

 private:
  RollingLogFile(std::filesystem::path folder, std::string name, Settings settings, std::filesystem::path base);
  std::filesystem::path PathOf(int64_t index) const;
  bool OpenCurrent(std::string* error);
  bool Roll();
  void Prune();
  void StampInto(std::string& line);

  const std::filesystem::path _folder;
  const std::filesystem::path _base;
  const std::string _name;
  mutable std::mutex _mutex;
  Settings _settings;
  std::vector<int64_t> _indices;  // kept files, oldest first; the last is being written
  int _fd = -1;
  int64_t _size = 0;
  int64_t _stampSecond = -1;
  std::string _stamp;  // "yyyy-MM-dd HH:mm:ss" of _stampSecond
};

}  // namespace platform::offlinelog
