/*
 * Takes an exclusive lock on a file in the data folder without waiting, and hands the open
 * descriptor to the returned object, because the lock lasts only while it stays open.
 */
#include "app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path file = folder / ".lock";
  // Never through a link, and never a FIFO or a device that could block the open.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    error = "cannot lock the data folder '" + folder.string() + "': " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "cannot lock the data folder '" + folder.string() + "': " + file.string() + " is not a regular file";
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once because close may overwrite errno, and the message below depends on it.
    const int why = errno;
    ::close(fd);
    error = why == EWOULDBLOCK ? "another game is using the data folder '" + folder.string() + "'; this one quits"
                               : "cannot lock the data folder '" + folder.string() + "': " + std::strerror(why);
    return nullptr;
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// Closing the descriptor releases the lock. The file itself stays, and the next Acquire opens it
// again.
DataFolderLock::~DataFolderLock() { ::close(_fd); }

}  // namespace app
