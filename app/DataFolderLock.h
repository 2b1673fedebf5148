#pragma once
// One game per data folder: a second one writing the same stores beside the first would interleave
// their saves. The holder keeps "<folder>/.lock" locked (flock) for as long as it lives; the lock
// ends with the process however it ends, so a killed game never leaves it behind.
#include <filesystem>
#include <memory>
#include <string>

namespace app {

class DataFolderLock {
 public:
  // The lock, or null with `error` saying why (another game holds the folder, or the file cannot be
  // made).
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

}  // namespace app
