#include "engine/storage/DownloadLedger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/CurrentThread.h"
#include "engine/core/FlushRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"

namespace engine {

namespace {

// Which file a record was checked against in this process: a file that changed since is read again.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;

  static Identity Of(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
  }
  bool operator==(const Identity&) const = default;
};

struct Entry {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool sizeOnly = false;  // a file older than the ledger, fsynced before it took its name
  bool checked = false;
  Identity identity;
};

struct Folder {
  bool loaded = false;
  // A folder without a ledger holds only files fsynced before they took their names.
  bool ledgerOnDisk = false;
  std::unordered_map<std::string, Entry> entries;
  std::string pending;     // lines not yet appended
  std::size_t lines = 0;   // lines in the file, superseded ones included
};

struct State {
  std::mutex mutex;
  std::mutex creating;  // one thread starts a folder's ledger
  std::condition_variable committed;
  bool committing = false;  // one group commit at a time; it runs until nothing is pending
  std::condition_variable wake;  // the committer thread's
  bool wanted = false;
  bool committerStarted = false;
  std::unordered_map<std::string, Folder> folders;
};

// Never destroyed: flush threads may commit while the process exits.
State& Ledger() {
  static auto* state = new State;
  return *state;
}

std::uint32_t Crc(std::string_view text) { return DownloadLedger::Crc32(0, text.data(), text.size()); }

// "<crc of the rest> <size> <crc of the body, or - > <name>": a line torn by a power cut fails its
// own crc.
std::string Line(const std::string& name, const Entry& entry) {
  std::string body = entry.sizeOnly ? fmt::format("{} -------- {}", entry.size, name)
                                    : fmt::format("{} {:08x} {}", entry.size, entry.crc, name);
  return fmt::format("{:08x} {}\n", Crc(body), body);
}

template <typename T>
bool ParseNumber(std::string_view text, T& value, int base) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

void Parse(std::string_view text, Folder& folder) {
  while (!text.empty()) {
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos) break;  // torn last line
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    ++folder.lines;
    std::uint32_t lineCrc = 0, crc = 0;
    std::uint64_t size = 0;
    if (line.size() < 9 || line[8] != ' ' || !ParseNumber(line.substr(0, 8), lineCrc, 16)) continue;
    std::string_view body = line.substr(9);
    if (Crc(body) != lineCrc) continue;
    const auto space = body.find(' ');
    if (space == std::string_view::npos || !ParseNumber(body.substr(0, space), size, 10)) continue;
    body.remove_prefix(space + 1);
    if (body.size() < 10 || body[8] != ' ') continue;
    const bool sizeOnly = body.starts_with("-------- ");
    if (!sizeOnly && !ParseNumber(body.substr(0, 8), crc, 16)) continue;
    folder.entries[std::string(body.substr(9))] = Entry{size, crc, sizeOnly};
  }
}

std::string LedgerPath(const std::string& folder) {
  return (std::filesystem::path(folder) / DownloadLedger::kFileName).string();
}

// The folder's records, read from disk on first use. Holds the state's mutex.
Folder& Load(State& state, const std::string& folderPath) {
  Folder& folder = state.folders[folderPath];
  if (folder.loaded) return folder;
  folder.loaded = true;
  if (auto text = FileSystem::ReadText(LedgerPath(folderPath))) {
    folder.ledgerOnDisk = true;
    Parse(*text, folder);
  }
  return folder;
}

std::pair<std::string, std::string> Split(const std::string& path) {
  const std::filesystem::path p(path);
  return {p.parent_path().lexically_normal().string(), p.filename().string()};
}

// CRC-32 and size of the open file, read from its start; nullopt when it cannot be read.
std::optional<std::pair<std::uint64_t, std::uint32_t>> ReadCrc(int fd) {
  std::vector<char> buffer(1 << 16);
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return std::pair{size, crc};
    crc = DownloadLedger::Crc32(crc, buffer.data(), static_cast<std::size_t>(n));
    size += static_cast<std::uint64_t>(n);
  }
}

// The file at `path` opened for reading, or -1 when it is none: a name left as a FIFO nobody
// writes must not block the open, nor a link to a device give an endless read.
int OpenRegular(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Appends `lines` to the folder's ledger and flushes it.
bool Append(const std::string& folderPath, const std::string& lines) {
  const std::string path = LedgerPath(folderPath);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, lines) && ::fdatasync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] {
  State& state = Ledger();
  std::unique_lock lock(state.mutex);
  state.committed.wait(lock, [&] { return !state.committing; });
  state.folders.clear();  // what was not committed is lost, as in a power cut
});
[[maybe_unused]] const bool kFlushRegistered = FlushRegistry::Register([] { DownloadLedger::Commit(); });

}  // namespace

bool DownloadLedger::StartLedger(const std::string& folder) {
  const std::string folderPath = std::filesystem::path(folder).lexically_normal().string();
  State& state = Ledger();
  std::lock_guard creating(state.creating);
  const std::string path = LedgerPath(folderPath);
  {
    std::lock_guard lock(state.mutex);
    Folder& folder = Load(state, folderPath);
    struct stat st {};
    if (folder.ledgerOnDisk && ::stat(path.c_str(), &st) == 0) return true;
    // Gone with its folder: what this process knew of the folder went with it.
    if (folder.ledgerOnDisk) folder = Folder{.loaded = true};
  }
  // The files there now were fsynced before they took their names: they stay whole by their size.
  std::vector<std::pair<std::string, Entry>> older;
  std::string lines;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryEc;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(entryEc) || name == kFileName || name.find(".part-") != std::string::npos) continue;
    const auto size = it->file_size(entryEc);
    if (entryEc || name.find('\n') != std::string::npos) continue;
    Entry entry{size, 0, true};
    lines += Line(name, entry);
    older.emplace_back(name, entry);
  }
  if (ec) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, lines) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  const int dir = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = dir >= 0 && ::fsync(dir) == 0 && ok;
  if (dir >= 0) ::close(dir);
  if (!ok) {
    ::unlink(path.c_str());  // a ledger not surely on disk must not make the folder's files doubtful
    return false;
  }
  std::lock_guard lock(state.mutex);
  Folder& entry = Load(state, folderPath);
  entry.ledgerOnDisk = true;
  entry.lines += older.size();
  for (auto& [name, older_entry] : older) entry.entries.try_emplace(name, older_entry);
  return true;
}

std::uint32_t DownloadLedger::Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const Bytef*>(data);
  while (size > 0) {
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = static_cast<std::uint32_t>(::crc32(crc, bytes, chunk));
    bytes += chunk;
    size -= chunk;
  }
  return crc;
}

void DownloadLedger::Record(const std::string& path, std::uint64_t size, std::uint32_t crc, const std::string& writtenAt) {
  auto [folderPath, name] = Split(path);
  if (name.empty() || name.find('\n') != std::string::npos) return;  // cannot be recorded: fetched again
  Entry entry{size, crc};
  struct stat st {};
  if (!writtenAt.empty() && ::stat(writtenAt.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) == size) {
    entry.checked = true;
    entry.identity = Identity::Of(st);
  }
  State& state = Ledger();
  std::lock_guard lock(state.mutex);
  Folder& folder = Load(state, folderPath);
  folder.entries[name] = entry;
  folder.pending += Line(name, entry);
}

bool DownloadLedger::Adopt(const std::string& path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return false;
  const auto read = ReadCrc(fd);
  ::close(fd);
  if (read) Record(path, read->first, read->second, path);
  return read.has_value();
}

bool DownloadLedger::IsWhole(const std::string& path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  const Identity identity = Identity::Of(st);
  auto [folderPath, name] = Split(path);
  State& state = Ledger();
  std::optional<Entry> expected;
  {
    std::lock_guard lock(state.mutex);
    Folder& folder = Load(state, folderPath);
    if (!folder.ledgerOnDisk) {
      ::close(fd);
      return true;
    }
    if (auto it = folder.entries.find(name); it != folder.entries.end()) expected = it->second;
  }
  const char* why = nullptr;
  if (!expected) {
    why = "no record";
  } else if (expected->size != static_cast<std::uint64_t>(st.st_size)) {
    why = "its size differs from its record";
  } else if (expected->sizeOnly || (expected->checked && expected->identity == identity)) {
    ::close(fd);
    return true;
  } else if (const auto read = ReadCrc(fd); !read) {
    ::close(fd);
    return false;  // unreadable now; not proof of a broken download
  } else if (*read != std::pair{expected->size, expected->crc}) {
    why = "its bytes differ from its record";
  } else {
    ::close(fd);
    std::lock_guard lock(state.mutex);
    auto& folder = Load(state, folderPath);
    if (auto it = folder.entries.find(name);
        it != folder.entries.end() && it->second.size == expected->size && it->second.crc == expected->crc) {
      it->second.checked = true;
      it->second.identity = identity;
    }
    return true;
  }
  ::close(fd);
  // Only the file that was checked: one put there meanwhile is left to its own check.
  struct stat now {};
  if (::stat(path.c_str(), &now) == 0 && Identity::Of(now) == identity) {
    ::unlink(path.c_str());
    Log::Warning(fmt::format("download {} deleted, to be fetched again: {}", path, why));
  }
  return false;
}

void DownloadLedger::Commit(bool wait) {
  State& state = Ledger();
  std::unique_lock lock(state.mutex);
  if (!wait) {
    // One thread of its own writes the groups, so no caller waits for the disk.
    state.wanted = true;
    if (!state.committerStarted) {
      state.committerStarted = true;
      std::thread([&state] {
        CurrentThread::SetName("DownloadLedger");
        for (;;) {
          {
            std::unique_lock wait(state.mutex);
            state.wake.wait(wait, [&] { return state.wanted; });
            state.wanted = false;
          }
          Commit(true);
        }
      }).detach();  // lives as long as the process, like the state it uses
    }
    state.wake.notify_one();
    return;
  }
  state.committed.wait(lock, [&] { return !state.committing; });
  state.committing = true;
  for (;;) {
    std::vector<std::pair<std::string, std::string>> appends, rewrites;
    for (auto& [path, folder] : state.folders) {
      if (folder.pending.empty()) continue;
      const auto added = static_cast<std::size_t>(std::count(folder.pending.begin(), folder.pending.end(), '\n'));
      if (folder.lines + added > 2 * folder.entries.size() + 256) {
        // Mostly superseded lines: the live records are written afresh instead.
        std::string whole;
        for (const auto& [name, entry] : folder.entries) whole += Line(name, entry);
        folder.lines = folder.entries.size();
        rewrites.emplace_back(path, std::move(whole));
      } else {
        folder.lines += added;
        appends.emplace_back(path, std::move(folder.pending));
      }
      folder.pending.clear();
    }
    if (appends.empty() && rewrites.empty()) break;
    lock.unlock();
    // A record that does not reach the disk only costs a download again.
    for (const auto& [folder, lines] : appends)
      if (!DownloadLedger::StartLedger(folder) || !Append(folder, lines))
        Log::Warning("cannot record downloads in " + LedgerPath(folder));
    for (const auto& [folder, whole] : rewrites) {
      std::string error;
      if (!FileSystem::WriteFileAtomic(LedgerPath(folder), whole, &error)) Log::Warning(error);
    }
    lock.lock();
  }
  state.committing = false;
  state.committed.notify_all();
}

}  // namespace engine
