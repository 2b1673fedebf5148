#pragma once
// The file system as the file utilities see it, replaceable in tests.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace mavo::sdk::framework {

enum class SearchOption { TopDirectoryOnly, AllDirectories };

class IFileSystemProvider {
 public:
  using Path = std::filesystem::path;
  virtual ~IFileSystemProvider() = default;
  virtual bool FileExists(const Path& path) = 0;
  virtual void DeleteFile(const Path& path) = 0;
  virtual void CreateDirectory(const Path& path) = 0;
  virtual bool DirectoryExists(const Path& path) = 0;
  virtual std::string ReadAllText(const Path& path) = 0;
  virtual void WriteAllText(const Path& path, const std::string& content) = 0;
  virtual void WriteAllBytes(const Path& path, const std::string& bytes) = 0;
  virtual Path GetDirectoryInfo(const Path& path) = 0;
  virtual Path GetFileInfo(const Path& path) = 0;
  // The folder temporary files go to, ending in "/".
  virtual engine::Task<std::string> GetTempPath() = 0;
  virtual void CreateFile(const Path& path) = 0;
  virtual void MoveFile(const Path& source, const Path& destination) = 0;
  // Files whose name matches the pattern ("*" and "?" wildcards).
  virtual std::vector<Path> GetFiles(const Path& directory, const std::string& searchPattern, SearchOption option) = 0;
};

}  // namespace mavo::sdk::framework
