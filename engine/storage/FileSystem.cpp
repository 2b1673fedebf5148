/*
 * Reads, lists, replaces, sets aside and deletes files, turning operating system errors into a
 * false or empty result, mostly with a text naming the path. Whole-file reads pass through
 * ReadRaw, which also notes when permissions refused the file; WriteFileAtomic consults that note
 * and will not replace such a file until a later read gets a different outcome. A save goes to a
 * temporary file, is flushed and is renamed over its target, and the two cleanup methods recognise
 * leftovers purely by the temporary's name pattern. PrepareStorePath, InspectStoreFile and
 * KeepAside work together to clear a store's path of entries it cannot use. The injected faults
 * and the set of held files are process-wide state behind one mutex, which is not recursive, so no
 * function may call another that locks it while holding it.
 */
#include "engine/storage/FileSystem.h"
#include "engine/storage/StorePath.h"
#include "engine/storage/DownloadLedger.h"

#include "engine/core/ResetRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// A null `error` means the caller does not want the text, so call sites need no check of their
// own.
void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// `mutex` guards each of the other members. An empty `scope` makes the fault hit any target,
// whereas an empty `readDeniedScope` means no read is denied.
struct FaultState {
  std::mutex mutex;
  WriteFault fault = WriteFault::None;
  fs::path scope;
  fs::path readDeniedScope;
  // Files whose last read was refused by their permissions.
  std::set<fs::path> held;
};

// A function-local static is built on first use, so code running during static initialisation can
// call this whatever the order of the source files.
FaultState& Faults() {
  static FaultState state;
  return state;
}

// Compares whole path elements, not characters: "/a/bc" is not within "/a/b", while "/a/b" is
// within itself. It works on the text of the paths and follows no links, so callers that care
// about links must resolve both sides first.
bool IsWithin(const fs::path& path, const fs::path& scope) {
  std::error_code ec;
  // Both sides are made absolute and normalised, so "x/../y" and a relative spelling of the same
  // place compare equal.
  fs::path p = fs::absolute(path, ec).lexically_normal();
  fs::path s = fs::absolute(scope, ec).lexically_normal();
  auto [pi, si] = std::mismatch(p.begin(), p.end(), s.begin(), s.end());
  // A trailing separator leaves an empty last element in the scope.
  return si == s.end() || (std::next(si) == s.end() && si->empty());
}

// Tells whether `step` is the one fault now injected and `target` lies in its scope.
// WriteFileAtomic asks just before each real step, so an injected failure takes the same cleanup
// path as a real one.
bool FaultHits(WriteFault step, const fs::path& target) {
  FaultState& state = Faults();
  std::lock_guard lock(state.mutex);
  if (state.fault != step) return false;
  return state.scope.empty() || IsWithin(target, state.scope);
}

// Sole owner of one file descriptor, closed on any return path. Copying is deleted because two
// owners would close the same number twice, and by the second time that number may belong to
// another open file.
class Fd {
 public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return _fd; }
  bool Valid() const { return _fd >= 0; }
  // Returns 0 or the errno of a failed close; closing twice is harmless.
  int Close() {
    if (_fd < 0) return 0;
    int rc = ::close(_fd);
    // Cleared even when close failed: the number must not be closed again, and the destructor then
    // has nothing left to do.
    _fd = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int _fd;
};

// One spelling per file, so a file read through a relative path is still found as held when it is
// saved through an absolute one. Links are not resolved.
fs::path HeldKey(const fs::path& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal();
}

// A file the process may not read is not a damaged one: it is held, so that no save replaces
// what could not be looked at, until a read of it succeeds.
void NoteReadOutcome(const fs::path& path, int err) {
  // `err` is 0 for a successful open. Any outcome other than a permission refusal, including a
  // missing file, releases the hold.
  FaultState& state = Faults();
  std::lock_guard lock(state.mutex);
  if (err == EACCES || err == EPERM) {
    state.held.insert(HeldKey(path));
  } else if (!state.held.empty()) {
    state.held.erase(HeldKey(path));
  }
}

int OpenForRead(const fs::path& path) {
  {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    // An injected refusal sets errno just as open would, so ReadRaw handles and records it like a
    // real one.
    if (!state.readDeniedScope.empty() && IsWithin(path, state.readDeniedScope)) {
      errno = EACCES;
      return -1;
    }
  }
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

FileResult<std::string> ReadRaw(const fs::path& path, std::size_t maxBytes) {
  using Result = FileResult<std::string>;
  Fd fd(OpenForRead(path));
  // errno is copied at once, because the locking and set work in NoteReadOutcome could overwrite
  // it before the message is built.
  const int openError = fd.Valid() ? 0 : errno;
  NoteReadOutcome(path, openError);
  if (!fd.Valid()) {
    std::string message = "cannot open " + Quote(path) + ": " + ErrnoText(openError);
    if (openError == EACCES || openError == EPERM) message += "; it is left as it is and no save replaces it";
    return Result::Failure(std::move(message));
  }
  struct stat st {};
  // The checks use the open descriptor rather than the path, so they describe the very file that
  // is read even if the name is replaced meanwhile.
  if (::fstat(fd.Get(), &st) != 0) return Result::Failure("cannot read " + Quote(path) + ": " + ErrnoText(errno));
  if (S_ISDIR(st.st_mode)) return Result::Failure("cannot read " + Quote(path) + ": it is a folder");
  if (!S_ISREG(st.st_mode)) return Result::Failure("cannot read " + Quote(path) + ": it is not a regular file");
  // A file of exactly `maxBytes` is accepted; this check refuses a larger one before any memory is
  // reserved for it.
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    return Result::Failure("cannot read " + Quote(path) + ": " + std::to_string(st.st_size) +
                           " bytes is over the limit of " + std::to_string(maxBytes));
  }
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data arrived; nothing is lost, so it is simply
      // tried again.
      if (errno == EINTR) continue;
      return Result::Failure("cannot read " + Quote(path) + ": " + ErrnoText(errno));
    }
    if (n == 0) break;
    // The size seen by fstat can be stale (the file grew, or it is not a regular file).
    if (static_cast<std::size_t>(n) > maxBytes - data.size()) {
      // The test subtracts instead of adding so that it cannot overflow when the limit is
      // kNoLimit; `data` never exceeds `maxBytes`, so the difference cannot wrap. With a limit of
      // 100 and 90 bytes held, a read of 20 is more than the 10 left and is refused.
      return Result::Failure("cannot read " + Quote(path) + ": over the limit of " + std::to_string(maxBytes) +
                             " bytes");
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return Result::Success(std::move(data));
}

// Atomic, so two threads saving the same file at once get different temporary names.
std::atomic<unsigned> g_tempCounter{0};

// Gives either the sub-folders or the regular files of one folder, sorted. A link to a regular
// file counts as a file, while a link to a folder appears in neither list.
FileResult<std::vector<fs::path>> ListEntries(const fs::path& folder, bool directories) {
  using Result = FileResult<std::vector<fs::path>>;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Result::Failure("no such folder " + Quote(folder));
  std::vector<fs::path> out;
  fs::directory_iterator it(folder, ec);
  if (ec) return Result::Failure("cannot list " + Quote(folder) + ": " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return Result::Failure("cannot list " + Quote(folder) + ": " + ec.message());
    std::error_code entryEc;
    // Folder listings never follow links to folders, so a link loop cannot make a walk endless.
    bool isDir = it->is_directory(entryEc) && !it->is_symlink(entryEc);
    // The download ledger is the folder's bookkeeping, not one of its files.
    bool isFile = it->is_regular_file(entryEc) && it->path().filename() != DownloadLedger::kFileName;
    if (directories ? isDir : isFile) out.push_back(it->path());
  }
  // A failed increment turns the iterator into the end iterator and leaves the loop, so the error
  // has to be looked at here too, or a partial listing would pass as complete.
  if (ec) return Result::Failure("cannot list " + Quote(folder) + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return Result::Success(std::move(out));
}

// Adds each child before descending into it, which gives the order a, a/x, b. The first folder
// that cannot be listed stops the whole walk with `error` set; `out` may then hold part of the
// tree, so the caller must drop it.
bool CollectDirectories(const fs::path& folder, std::vector<fs::path>& out, std::string& error) {
  auto children = ListEntries(folder, true);
  if (!children) {
    error = children.error;
    return false;
  }
  for (auto& child : *children) {
    out.push_back(child);
    if (!CollectDirectories(child, out, error)) return false;
  }
  return true;
}

}  // namespace

FileResult<Bytes> FileSystem::ReadBytes(const fs::path& path, std::size_t maxBytes) {
  auto raw = ReadRaw(path, maxBytes);
  if (!raw) return FileResult<Bytes>::Failure(std::move(raw.error));
  // The content is copied from the string, so for a moment memory holds the file twice.
  return FileResult<Bytes>::Success(Bytes(raw->begin(), raw->end()));
}

FileResult<std::string> FileSystem::ReadText(const fs::path& path, std::size_t maxBytes) {
  return ReadRaw(path, maxBytes);
}

// Follows links, so a broken link counts as absent, and so does a path that cannot be examined.
bool FileSystem::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool FileSystem::IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FileSystem::IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::uintmax_t> FileSystem::FileSize(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

bool FileSystem::CreateDirectories(const fs::path& path, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  // Success is judged by what stands at the path, not by the return value of create_directories,
  // which is also false when another thread made the folder first.
  if (ec || !fs::is_directory(path)) {
    SetError(error, "cannot create folder " + Quote(path) + ": " + (ec ? ec.message() : "a file is in the way"));
    return false;
  }
  return true;
}

bool FileSystem::DeleteFile(const fs::path& path, std::string* error) {
  std::error_code ec;
  // symlink_status looks at the entry itself: a link is deleted, not what it points to, and a
  // broken link can still be deleted.
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) {
    SetError(error, "cannot delete " + Quote(path) + ": it does not exist");
    return false;
  }
  if (fs::is_directory(status)) {
    SetError(error, "cannot delete " + Quote(path) + ": it is a folder");
    return false;
  }
  if (!fs::remove(path, ec) || ec) {
    SetError(error, "cannot delete " + Quote(path) + ": " + (ec ? ec.message() : "not removed"));
    return false;
  }
  return true;
}

bool FileSystem::DeleteDirectory(const fs::path& path, std::string* error) {
  std::error_code ec;
  // A link to a folder is not a folder here, so it is refused and the contents behind it stay
  // untouched.
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return true;
  if (!fs::is_directory(status)) {
    SetError(error, "cannot delete folder " + Quote(path) + ": it is not a folder");
    return false;
  }
  fs::remove_all(path, ec);
  if (ec) {
    SetError(error, "cannot delete folder " + Quote(path) + ": " + ec.message());
    return false;
  }
  return true;
}

bool FileSystem::Move(const fs::path& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    SetError(error, "cannot move " + Quote(from) + " to " + Quote(to) + ": " + ec.message());
    return false;
  }
  return true;
}

FileResult<std::vector<fs::path>> FileSystem::ListFiles(const fs::path& folder) { return ListEntries(folder, false); }

FileResult<std::vector<fs::path>> FileSystem::ListDirectories(const fs::path& folder) {
  return ListEntries(folder, true);
}

FileResult<std::vector<fs::path>> FileSystem::ListDirectoriesRecursive(const fs::path& folder) {
  std::vector<fs::path> out;
  std::string error;
  if (!CollectDirectories(folder, out, error)) return FileResult<std::vector<fs::path>>::Failure(std::move(error));
  return FileResult<std::vector<fs::path>>::Success(std::move(out));
}

bool FileSystem::WriteFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
  return WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

// The order of steps carries the guarantee: write the temporary, fsync it, close it, rename it,
// then fsync the folder. Renaming before the fsync could leave the name on an empty or short file
// after a power cut.
bool FileSystem::WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
  if (!path.has_filename()) {
    SetError(error, "cannot write " + Quote(path) + ": no file name");
    return false;
  }
  // Checked before anything is created, so a refused save leaves no folder or temporary behind.
  if (IsHeldUnreadable(path)) {
    SetError(error, "cannot write " + Quote(path) + ": it could not be read, so it is left as it is");
    return false;
  }
  fs::path folder = path.parent_path();
  // A bare file name has no parent; "." gives the temporary and the later folder fsync a real
  // folder to work in.
  if (folder.empty()) folder = ".";
  std::string folderError;
  if (!CreateDirectories(folder, &folderError)) {
    SetError(error, "cannot write " + Quote(path) + ": " + folderError);
    return false;
  }

  // Keep the permissions of the file being replaced.
  mode_t mode = 0666;
  struct stat targetStat {};
  bool hadTarget = ::stat(path.c_str(), &targetStat) == 0;
  if (hadTarget) mode = targetStat.st_mode & 07777;

  // The temporary shares the target's folder because rename cannot cross file systems.
  // IsStaleTemporaryName and RemoveStaleTemporaries parse this pattern, so the three must change
  // together: "save.dat" in process 4211 gives ".save.dat.tmp-4211-0" first.
  fs::path temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                            std::to_string(g_tempCounter.fetch_add(1)));
  // `err` is passed by value, so the unlink cannot change the reported cause. Use this only once
  // the temporary exists.
  auto fail = [&](std::string_view step, int err) {
    SetError(error, "cannot write " + Quote(path) + ": " + std::string(step) + " failed: " + ErrnoText(err));
    ::unlink(temp.c_str());
    return false;
  };

  // O_EXCL makes the open fail if the name is already there, rather than writing into a file
  // something else made.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd.Valid()) {
    SetError(error, "cannot write " + Quote(path) + ": cannot create a temporary file in " + Quote(folder) + ": " +
                        ErrnoText(errno));
    return false;
  }
  // The mode given to open is reduced by the umask, so the old file's exact bits need setting
  // again. A new file keeps the reduced 0666.
  if (hadTarget) ::fchmod(fd.Get(), mode);

  if (FaultHits(WriteFault::Write, path)) return fail("write", EIO);
  std::size_t written = 0;
  const bool diskFull = FaultHits(WriteFault::DiskFull, path);
  // With the DiskFull fault and 10 bytes, `room` is 5: five bytes are written, then the check in
  // the loop reports ENOSPC. Without the fault `room` equals the full size and that check never
  // fires.
  const std::size_t room = diskFull ? bytes.size() / 2 : bytes.size();
  while (written < bytes.size()) {
    if (written >= room) return fail("write", ENOSPC);
    ssize_t n = ::write(fd.Get(), bytes.data() + written, room - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
    written += static_cast<std::size_t>(n);
  }
  if (FaultHits(WriteFault::Sync, path)) return fail("flush to disk", EIO);
  if (::fsync(fd.Get()) != 0) return fail("flush to disk", errno);
  // Closed explicitly before the rename because a close can report a late write error, which the
  // destructor would drop.
  if (int err = fd.Close(); err != 0) return fail("close", err);

  if (FaultHits(WriteFault::Rename, path)) return fail("rename", EIO);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno);

  // Make the rename itself durable; the new content is in place either way.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: by now the target is replaced, so a failure here is not reported as a failed
  // save.
  if (dir.Valid()) ::fsync(dir.Get());
  return true;
}

// Judges the text alone and touches no disk. "maps/a.bin" under "/base" gives "/base/maps/a.bin";
// "a/../b" is refused although it would stay inside, and "a..b" is allowed because only a whole
// ".." element counts.
std::optional<fs::path> FileSystem::JoinUnder(const fs::path& base, std::string_view relative) {
  // A NUL would end the name early in system calls, so the file opened would differ from the name
  // checked.
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path rel(relative);
  if (rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  bool hasName = false;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") hasName = true;
  }
  // Names such as "." or "./" would yield the base folder itself.
  if (!hasName) return std::nullopt;
  return (base / rel).lexically_normal();
}

FileSystem::StoreEntry FileSystem::InspectStoreFile(const fs::path& base, const fs::path& path, std::string* why) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return StoreEntry::Missing;
  if (fs::is_symlink(status)) {
    // Both sides are resolved, since the base may itself lie behind a link and would then never
    // match the resolved target.
    fs::path target = fs::weakly_canonical(path, ec);
    fs::path root = fs::weakly_canonical(base, ec);
    if (ec || !IsWithin(target, root)) {
      SetError(why, Quote(path) + " is a link out of " + Quote(base));
      return StoreEntry::Unusable;
    }
    // The status is read again through the link, so the regular-file check below judges the
    // target.
    status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      SetError(why, Quote(path) + " is a broken link");
      return StoreEntry::Unusable;
    }
  }
  if (!fs::is_regular_file(status)) {
    SetError(why, Quote(path) + (fs::is_directory(status) ? " is a folder" : " is not a regular file"));
    return StoreEntry::Unusable;
  }
  return StoreEntry::Regular;
}

// Makes `path` ready for a save: folders are checked from the base down, missing ones are created,
// and the file's own entry is inspected last. The folders need their own pass because
// InspectStoreFile looks for a link only at the last element. Entries in the way are renamed, not
// deleted, and each is reported in `movedAside`.
bool PrepareStorePath(const fs::path& base, const fs::path& path, std::vector<std::string>* movedAside,
                      std::string* error) {
  std::error_code ec;
  const fs::path root = fs::absolute(base, ec).lexically_normal();
  const fs::path target = fs::absolute(path, ec).lexically_normal();
  // The base itself is refused too, as it is a folder and not a place for a file.
  if (!IsWithin(target, root) || target == root) {
    SetError(error, Quote(path) + " is not inside " + Quote(base));
    return false;
  }
  auto setAside = [&](const fs::path& entry, const std::string& why) {
    std::string keepError;
    auto kept = FileSystem::KeepAside(entry, /*move=*/true, 3, &keepError);
    if (!kept) {
      SetError(error, why + "; it could not be moved aside: " + keepError);
      return false;
    }
    if (movedAside) movedAside->push_back(why + "; it was moved aside as " + Quote(*kept));
    return true;
  };
  // The folders below the base, outermost first: a link there would take every file inside elsewhere.
  const fs::path relative = target.parent_path().lexically_relative(root);
  // For base "/data/s" and file "/data/s/a/b/f" the loop checks "/data/s/a", then "/data/s/a/b".
  // The base itself is not checked.
  fs::path folder = root;
  for (const auto& part : relative) {
    // A file directly in the base has "." as its relative folder, which leaves nothing to check.
    if (part.empty() || part == ".") continue;
    folder /= part;
    auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::exists(status)) break;  // the rest is made below
    if (fs::is_symlink(status)) {
      const fs::path real = fs::weakly_canonical(folder, ec);
      const fs::path realRoot = fs::weakly_canonical(root, ec);
      // A link that leads to a folder still inside the base is accepted and the walk continues
      // through it.
      if (!ec && IsWithin(real, realRoot) && fs::is_directory(fs::status(folder, ec))) continue;
      if (!setAside(folder, Quote(folder) + " is a link out of " + Quote(base))) return false;
      // The name is now free, so nothing exists below it and CreateDirectories builds the rest.
      break;
    }
    if (!fs::is_directory(status)) {
      if (!setAside(folder, Quote(folder) + " is not a folder")) return false;
      break;
    }
  }
  std::string folderError;
  if (!FileSystem::CreateDirectories(target.parent_path(), &folderError)) {
    SetError(error, folderError);
    return false;
  }
  std::string why;
  // Missing and Regular both pass: a save can create the one and replace the other.
  if (FileSystem::InspectStoreFile(root, target, &why) == FileSystem::StoreEntry::Unusable && !setAside(target, why))
    return false;
  return true;
}

std::optional<fs::path> FileSystem::KeepAside(const fs::path& path, bool move, std::size_t keep, std::string* error) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) {
    SetError(error, "cannot keep " + Quote(path) + ": it does not exist");
    return std::nullopt;
  }
  // The same prefix names the new copy and selects the old ones for pruning, so copies of other
  // files are not counted.
  const std::string prefix = path.filename().string() + ".corrupt-";
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc {};
  ::gmtime_r(&seconds, &utc);
  char stamp[40];
  // Fixed widths with leading zeros make text order equal time order: 7 milliseconds become "007"
  // and sort before "042". The pruning below depends on this.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  fs::path aside = path.parent_path() / (prefix + stamp);
  // Two corruptions within one millisecond must not overwrite each other.
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", n);  // padded, so the names still sort by age
    aside = path.parent_path() / (prefix + stamp + suffix);
  }

  // `status` describes the entry itself, so a link is not regular and is renamed as a link, never
  // copied through to its target.
  bool regular = fs::is_regular_file(status);
  if (move || !regular) {
    fs::rename(path, aside, ec);
  } else {
    fs::copy_file(path, aside, fs::copy_options::none, ec);
  }
  if (ec) {
    SetError(error, "cannot keep " + Quote(path) + " as " + Quote(aside) + ": " + ec.message());
    return std::nullopt;
  }

  // Names sort by time, so the oldest copies come first.
  std::vector<fs::path> copies;
  for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) copies.push_back(it->path());
  }
  std::sort(copies.begin(), copies.end());
  // The copy just made is in the list and counts towards `keep`. With 5 copies and `keep` 3,
  // indexes 0 and 1 go; with 2 copies none do, and adding `keep` to `i` avoids the unsigned wrap
  // of 2 - 3. A `keep` of 0 would remove the new copy as well. remove_all is used because a kept
  // entry can be a folder.
  for (std::size_t i = 0; i + keep < copies.size(); ++i) fs::remove_all(copies[i], ec);
  return aside;
}

namespace {

// ".<name>.tmp-<pid>-<n>" of a process other than this one.
bool IsStaleTemporaryName(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return false;
  // The last ".tmp-" is the one the save added; the file's own name may contain the same text.
  const auto at = name.rfind(".tmp-");
  if (at == std::string_view::npos || at == 0) return false;
  // Skips the five characters of ".tmp-". For ".save.dat.tmp-4211-7" the rest is "4211-7", which
  // splits into process 4211 and counter 7; "12-" and "1-2-3" are rejected.
  std::string_view rest = name.substr(at + 5);
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return false;
  return rest.substr(0, dash) != std::to_string(::getpid());
}

}  // namespace

std::size_t FileSystem::RemoveStaleTemporariesBelow(const fs::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  // Paths are gathered first and removed afterwards, so the walk never runs over a tree that is
  // changing under it. An error ends the walk, but what was found so far is still removed.
  std::vector<fs::path> stale;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && IsStaleTemporaryName(it->path().filename().string()))
      stale.push_back(it->path());
  }
  for (const auto& path : stale) {
    std::error_code removeEc;
    if (fs::remove(path, removeEc)) ++removed;
  }
  return removed;
}

std::size_t FileSystem::RemoveStaleTemporaries(const fs::path& folder, std::string_view fileName) {
  const std::string prefix = "." + std::string(fileName) + ".tmp-";
  // The closing dash matters: for process 12, "tmp-12-" does not match a leftover of process 123.
  const std::string own = prefix + std::to_string(::getpid()) + "-";
  std::size_t removed = 0;
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // This process's own temporaries belong to saves still running.
    if (name.rfind(prefix, 0) == 0 && name.rfind(own, 0) != 0) stale.push_back(it->path());
  }
  for (const auto& path : stale) {
    std::error_code removeEc;
    // A folder that happens to bear such a name is left alone and not counted.
    if (!fs::is_directory(fs::symlink_status(path, removeEc)) && fs::remove(path, removeEc)) ++removed;
  }
  return removed;
}

bool FileSystem::WriteFaultInjected(WriteFault fault, const fs::path& target) { return FaultHits(fault, target); }

void FileSystem::InjectWriteFault(WriteFault fault, fs::path scope) {
  FaultState& state = Faults();
  std::lock_guard lock(state.mutex);
  state.fault = fault;
  // Only one fault is held at a time, so a new one replaces the last; clearing it also drops the
  // scope.
  state.scope = fault == WriteFault::None ? fs::path() : std::move(scope);
}

bool IsHeldUnreadable(const fs::path& path) {
  FaultState& state = Faults();
  std::lock_guard lock(state.mutex);
  return !state.held.empty() && state.held.count(HeldKey(path)) > 0;
}

// Makes reads inside `scope` fail as if permissions refused them; an empty path ends this. Files
// already held stay held until they are read again or the state is reset.
void InjectReadDenied(fs::path scope) {
  FaultState& state = Faults();
  std::lock_guard lock(state.mutex);
  state.readDeniedScope = std::move(scope);
}

namespace {
// Registers, during static initialisation, a callback that returns the shared state to its start:
// no write fault, no denied reads, no held files.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] {
  // These two calls lock the mutex themselves, so they must come before the lock taken below; the
  // other order would deadlock.
  FileSystem::ClearWriteFault();
  InjectReadDenied({});
  std::lock_guard lock(Faults().mutex);
  Faults().held.clear();
});
}  // namespace

}  // namespace engine
