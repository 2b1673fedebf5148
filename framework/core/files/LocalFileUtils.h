#pragma once
// The framework's file service: working folders under the temporary folder of the persistent data
// folder, temporary files, deletes, and downloads that replace their target only once the whole
// text is on disk (through "<target>.tmp" and a move).
//
//   auto file = co_await LocalFileUtils::Instance().CreateTemporaryFileAsync("a.json", {"mavo", "config"});
//   co_await LocalFileUtils::Instance().DownloadFile(url, file);
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "framework/core/files/IFileSystemProvider.h"
#include "framework/core/files/IHttpProvider.h"

namespace mavo::sdk::framework {

class LocalFileUtils {
 public:
  using Path = std::filesystem::path;

  // Both providers are needed (std::invalid_argument naming the missing one).
  LocalFileUtils(std::shared_ptr<IFileSystemProvider> fileSystem, std::shared_ptr<IHttpProvider> httpProvider);

  // Over the real file system and HTTP, made at first use; the mock while one is set.
  static LocalFileUtils& Instance();
  static void SetMock(std::shared_ptr<LocalFileUtils> utils);

  engine::Task<Path> GetTemporaryDirectory(std::vector<std::string> subDirectories = {});
  engine::Task<Path> CreateTemporaryFile(std::string fileName, std::vector<std::string> subDirectories = {});
  engine::Task<Path> CreateTemporaryFileAsync(std::string fileName, std::vector<std::string> subDirectories = {});
  void DeleteFile(const Path& filePath);
  void ClearDirectory(const Path& directoryPath, bool recursive = false, std::string filter = "*",
                      const std::vector<std::string>& exclude = {});
  engine::Task<Path> DownloadFile(std::string url, Path file, engine::CancellationToken cancel = {});

  template <class T>
  engine::Task<T> DownloadFileAndRead(std::string url, Path file, std::function<T(const std::string&)> deSerializer,
                                      engine::CancellationToken cancel = {}) {
    Path downloaded = co_await DownloadFile(std::move(url), std::move(file), std::move(cancel));
    co_return ReadFile<T>(downloaded, deSerializer);
  }
  template <class T>
  T ReadFile(const Path& file, const std::function<T(const std::string&)>& deSerializer) {
    return deSerializer(ReadText(file));
  }
  // The serializer's text, or the data itself when it is already JSON text.
  void WriteFile(const Path& file, const std::string& data,
                 const std::function<std::string(const std::string&)>& serializer = {});

  IFileSystemProvider& FileSystem() { return *_fileSystem; }

 private:
  std::string ReadText(const Path& file);

  std::shared_ptr<IFileSystemProvider> _fileSystem;
  std::shared_ptr<IHttpProvider> _httpProvider;
};

}  // namespace mavo::sdk::framework
