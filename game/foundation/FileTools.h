#pragma once
// File helpers over full paths. Reads and writes throw FileIOException with the path
// and the cause; writes create missing folders and replace the file atomically, so a
// crash never leaves half a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Task.h"
#include "engine/storage/FileSystem.h"

namespace game {

class FileIOException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FileTools {
 public:
  // Larger files are refused rather than read whole.
  static constexpr std::size_t kMaxReadBytes = std::size_t{256} << 20;

  static std::string ReadTextFile(const std::filesystem::path& path);
  static void WriteTextFile(const std::filesystem::path& path, std::string_view data);
  static engine::Bytes ReadBytesFile(const std::filesystem::path& path, std::size_t maxBytes = kMaxReadBytes);
  static void WriteBytesFile(const std::filesystem::path& path, std::span<const std::uint8_t> data);
  // Reads on a worker; the task fails when the file cannot be read.
  static engine::Task<engine::Bytes> ReadBytesFileAsync(std::filesystem::path path,
                                                        std::size_t maxBytes = kMaxReadBytes);
  // Writes on a worker and returns at once; a failure is logged, the caller is not told.
  static void WriteBytesFileAsync(std::filesystem::path path, engine::Bytes data);

  // A missing file, or one that cannot be deleted, is logged to the engine log and the crash reporter's log.
  static void DeleteFile(const std::filesystem::path& path);
  // The folder's files, then those of each folder below it in GetAllDirectory order; nullopt (and an
  // error line) for a missing folder.
  static std::optional<std::vector<std::filesystem::path>> GetAllFile(const std::filesystem::path& path);
  // Every folder below, depth first, each before the folders inside it; empty for a missing folder.
  static std::vector<std::filesystem::path> GetAllDirectory(const std::filesystem::path& path);
  static void GetChildDirectory(const std::filesystem::path& path, std::vector<std::filesystem::path>& list);
};

}  // namespace game
