#pragma once
// The real file system; temporary files go to "temp/" of the app's persistent data folder. Reads
// take regular files only (at most 64 MiB); writes replace a file whole.
#include <cstddef>

#include "framework/core/files/IFileSystemProvider.h"

namespace mavo::sdk::framework {

class SystemFileProvider final : public IFileSystemProvider {
 public:
  static constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

  bool FileExists(const Path& path) override;
  void DeleteFile(const Path& path) override;
  void CreateDirectory(const Path& path) override;
  bool DirectoryExists(const Path& path) override;
  std::string ReadAllText(const Path& path) override;
  void WriteAllText(const Path& path, const std::string& content) override;
  void WriteAllBytes(const Path& path, const std::string& bytes) override;
  Path GetDirectoryInfo(const Path& path) override { return path; }
  Path GetFileInfo(const Path& path) override { return path; }
  engine::Task<std::string> GetTempPath() override;
  void CreateFile(const Path& path) override;
  void MoveFile(const Path& source, const Path& destination) override;
  std::vector<Path> GetFiles(const Path& directory, const std::string& searchPattern, SearchOption option) override;
};

}  // namespace mavo::sdk::framework
