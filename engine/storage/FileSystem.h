#pragma once
// File helpers for the app's folders. Nothing here throws: failures come back as
// a false or empty result with an error text that names the path and the cause.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// A value or the reason there is none.
template <typename T>
struct FileResult {
  std::optional<T> value;
  std::string error;

  bool Ok() const { return value.has_value(); }
  explicit operator bool() const { return Ok(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }

  static FileResult Success(T v) { return FileResult{std::move(v), {}}; }
  static FileResult Failure(std::string message) { return FileResult{std::nullopt, std::move(message)}; }
};

// Steps of WriteFileAtomic that a test can make fail, to exercise the recovery path.
// DiskFull writes half of the bytes, then fails as a full disk would.
enum class WriteFault { None, Write, DiskFull, Sync, Rename };

class FileSystem {
 public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  // Whole-file reads. A file larger than maxBytes is refused rather than read. Only regular
  // files are read: a FIFO, socket or device is refused without blocking on it.
  static FileResult<Bytes> ReadBytes(const std::filesystem::path& path, std::size_t maxBytes = kNoLimit);
  static FileResult<std::string> ReadText(const std::filesystem::path& path, std::size_t maxBytes = kNoLimit);

  static bool Exists(const std::filesystem::path& path);
  static bool IsFile(const std::filesystem::path& path);
  static bool IsDirectory(const std::filesystem::path& path);
  static std::optional<std::uintmax_t> FileSize(const std::filesystem::path& path);

  // Creates the folder and any missing parents; true when it exists afterwards.
  static bool CreateDirectories(const std::filesystem::path& path, std::string* error = nullptr);
  // Deletes one file (not a folder). A missing file is a failure with its own message.
  static bool DeleteFile(const std::filesystem::path& path, std::string* error = nullptr);
  // Deletes a folder and everything in it. A missing folder counts as done.
  static bool DeleteDirectory(const std::filesystem::path& path, std::string* error = nullptr);
  // Moves a file, replacing the target (same file system: a rename).
  static bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

  // The files (or sub-folders) directly inside a folder, sorted by name; a missing folder gives a failure.
  // A download ledger is left out of the files.
  static FileResult<std::vector<std::filesystem::path>> ListFiles(const std::filesystem::path& folder);
  static FileResult<std::vector<std::filesystem::path>> ListDirectories(const std::filesystem::path& folder);
  // Every folder below `folder` at any depth, depth first, each before the folders inside it.
  static FileResult<std::vector<std::filesystem::path>> ListDirectoriesRecursive(const std::filesystem::path& folder);

  // Replaces the file so that a reader, or a process killed part-way, sees either the old
  // content or the new, never a mix: the bytes go to a temporary file in the same folder,
  // are flushed to disk, and the temporary is renamed over the target. Missing parent
  // folders are created. On failure the old file is untouched and no temporary remains.
  static bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              std::string* error = nullptr);
  static bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

  // Joins a relative name from outside (a record name, a downloaded file's name) onto a base
  // folder, refusing anything that could leave it: absolute paths, "..", empty names, NUL bytes.
  static std::optional<std::filesystem::path> JoinUnder(const std::filesystem::path& base, std::string_view relative);

  // What a store finds at one of its file paths. Anything but a regular file inside `base`
  // (after following links) is Unusable: a store must not read it, nor silently replace it.
  enum class StoreEntry { Missing, Regular, Unusable };
  static StoreEntry InspectStoreFile(const std::filesystem::path& base, const std::filesystem::path& path,
                                     std::string* why = nullptr);

  // Keeps a file a store could not use beside it as "<name>.corrupt-<UTC time>", so a later
  // replacement loses nothing; only the newest `keep` such copies of that name survive. A regular
  // file is copied (it stays in place until its owner replaces it) unless `move` is set; anything
  // else is moved aside. Gives the kept copy's path, or nullopt with the reason in `error`.
  static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, bool move,
                                                        std::size_t keep = 3, std::string* error = nullptr);

  // Removes temporaries of WriteFileAtomic for `fileName` in `folder` left by another process
  // (one killed part-way through a save). Gives how many were removed.
  static std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view fileName);
  // The same for every file anywhere below `folder` (links are not followed).
  static std::size_t RemoveStaleTemporariesBelow(const std::filesystem::path& folder);

  // Test hook: makes the given step of WriteFileAtomic fail for targets inside `scope`
  // (every target when empty) until cleared.
  static void InjectWriteFault(WriteFault fault, std::filesystem::path scope = {});
  static void ClearWriteFault() { InjectWriteFault(WriteFault::None); }
  // Whether that fault is injected for `target`: for writers that replace files the same way
  // on their own (downloads streamed to a file).
  static bool WriteFaultInjected(WriteFault fault, const std::filesystem::path& target);
};

}  // namespace engine
