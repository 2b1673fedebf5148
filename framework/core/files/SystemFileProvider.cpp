/*
 * Carries out the provider's calls with std::filesystem and the engine's storage helpers. The two
 * existence checks answer false on an error, while reads, writes, deletes and moves report theirs
 * by throwing. Paths are used as given; GetTempPath is the one call that chooses a place.
 */
#include "framework/core/files/SystemFileProvider.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Async.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace mavo::sdk::framework {

namespace fs = std::filesystem;

bool SystemFileProvider::FileExists(const Path& path) {
  std::error_code ec;
  // The error_code form turns a path that cannot be examined into false instead of an exception; a
  // directory gives false too.
  return fs::is_regular_file(path, ec);
}

// Removing a path that does not exist is no error; a delete that fails throws.
void SystemFileProvider::DeleteFile(const Path& path) { fs::remove(path); }

// Makes missing parents as well, and accepts a directory that is already there.
void SystemFileProvider::CreateDirectory(const Path& path) { fs::create_directories(path); }

bool SystemFileProvider::DirectoryExists(const Path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string SystemFileProvider::ReadAllText(const Path& path) {
  // Regular files only, so a FIFO or a device there cannot hang or fill the process.
  auto text = engine::FileSystem::ReadText(path, kMaxReadBytes);
  if (!text) throw std::runtime_error(text.error);
  return std::move(*text);
}

void SystemFileProvider::WriteAllText(const Path& path, const std::string& content) { WriteAllBytes(path, content); }

void SystemFileProvider::WriteAllBytes(const Path& path, const std::string& bytes) {
  // Replaced whole, never written through whatever stands at the path.
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(path, std::string_view(bytes), &error)) throw std::runtime_error(error);
}

engine::Task<std::string> SystemFileProvider::GetTempPath() {
  // The switch has to come before the path is read, so that the read happens on the main thread.
  co_await engine::SwitchToMainThread();
  co_return engine::Paths::PersistentDataPath().string() + "/temp/";
}

void SystemFileProvider::CreateFile(const Path& path) {
  // Append mode creates a missing file without truncating an existing one. The parent folder must
  // exist already.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error("cannot create " + path.string());
}

// A rename works within one file system; between two it throws, so a temporary file belongs beside
// its target.
void SystemFileProvider::MoveFile(const Path& source, const Path& destination) { fs::rename(source, destination); }

std::vector<SystemFileProvider::Path> SystemFileProvider::GetFiles(const Path& directory, const std::string& searchPattern,
                                                                   SearchOption option) {
  std::vector<Path> files;
  auto take = [&](const fs::directory_entry& entry) {
    // fnmatch returns 0 for a match. Only the file name is tested, so "*.json" also takes
    // "sub/a.json" in a recursive search.
    if (entry.is_regular_file() && fnmatch(searchPattern.c_str(), entry.path().filename().c_str(), 0) == 0) {
      files.push_back(entry.path());
    }
  };
  if (option == SearchOption::AllDirectories) {
    for (const auto& entry : fs::recursive_directory_iterator(directory)) take(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(directory)) take(entry);
  }
  return files;
}

}  // namespace mavo::sdk::framework
