/*
 * Deletes and creates folder trees through std::filesystem, and reads and writes whole files
 * through the engine's file system. WriteFile uses CreateDir for the parent folder, and CreateDir
 * uses DeleteDir when a clean folder is asked for.
 */
#include "framework/core/runtime/FileUtil.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"

namespace mavo::sdk::framework {

namespace fs = std::filesystem;

void FileUtil::DeleteDir(const std::string& path) {
  const fs::path folder(path);
  // The link test is needed because is_directory follows links and would accept a link to a
  // folder.
  if (fs::is_symlink(folder) || !fs::is_directory(folder)) return;
  std::vector<fs::path> subfolders;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& item = entry.path();
    // Tested before is_directory, which follows links; otherwise a linked folder would be emptied
    // at its target.
    if (entry.is_symlink()) {
      fs::remove(item);
    } else if (entry.is_directory()) {
      subfolders.push_back(item);
    } else if (!item.filename().string().ends_with(".meta")) {
      fs::remove(item);
    }
  }
  // Subfolders wait until the listing has ended and this folder's own files are gone.
  for (const auto& subfolder : subfolders) DeleteDir(subfolder.string());
  // Takes the ".meta" files skipped above along with the folder itself.
  fs::remove_all(folder);
}

void FileUtil::CreateDir(const std::string& path, bool clean) {
  if (clean) DeleteDir(path);
  fs::create_directories(fs::path(path));
}

std::optional<std::vector<std::uint8_t>> FileUtil::ReadFile(const std::string& path) {
  if (!fs::exists(fs::path(path))) return std::nullopt;
  auto bytes = engine::FileSystem::ReadBytes(path);
  // A file that exists but cannot be read throws, so an empty result means only that it was
  // absent.
  if (!bytes) throw fs::filesystem_error(bytes.error, fs::path(path), std::make_error_code(std::errc::io_error));
  return std::move(*bytes);
}

void FileUtil::WriteFile(const std::string& path, std::string_view text) {
  try {
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name such as "a.txt" has no parent path, so there is no folder to create.
    if (!parent.empty()) CreateDir(parent.string());
    std::string error;
    // Thrown so that the catch below logs a failed write the same way as a failed folder creation.
    if (!engine::FileSystem::WriteFileAtomic(path, text, &error)) throw std::runtime_error(error);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("FileUtil: ") + e.what());
  }
}

}  // namespace mavo::sdk::framework
