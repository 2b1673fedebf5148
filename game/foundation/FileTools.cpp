/*
 * Wraps the engine's file system in two styles of error handling. The synchronous reads and writes
 * turn an engine error into FileIOException, while deletion, background writing and folder listing
 * log or skip failures. The asynchronous read reuses the synchronous one on a worker, and the
 * folder listing builds on the recursive directory walk.
 */
#include "game/foundation/FileTools.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/crashlytics/Crashlytics.h"

namespace game {

namespace fs = std::filesystem;

std::string FileTools::ReadTextFile(const fs::path& path) {
  auto text = engine::FileSystem::ReadText(path, kMaxReadBytes);
  if (!text) throw FileIOException(text.error);
  return std::move(*text);
}

void FileTools::WriteTextFile(const fs::path& path, std::string_view data) {
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(path, data, &error)) throw FileIOException(error);
}

engine::Bytes FileTools::ReadBytesFile(const fs::path& path, std::size_t maxBytes) {
  // The caller can lower the limit but not raise it: asking for 1 GiB still gives 256 MiB.
  auto bytes = engine::FileSystem::ReadBytes(path, std::min(maxBytes, kMaxReadBytes));
  if (!bytes) throw FileIOException(bytes.error);
  return std::move(*bytes);
}

void FileTools::WriteBytesFile(const fs::path& path, std::span<const std::uint8_t> data) {
  std::string error;
  if (!engine::FileSystem::WriteFileAtomic(path, data, &error)) throw FileIOException(error);
}

engine::Task<engine::Bytes> FileTools::ReadBytesFileAsync(fs::path path, std::size_t maxBytes) {
  // Built before the next statement, which moves path away.
  std::string what = "read " + path.string();
  // The closure owns its path, so the caller's copy may go away before the worker runs. An
  // exception from ReadBytesFile is what makes the task fail.
  return engine::RunOnWorker([path = std::move(path), maxBytes] { return ReadBytesFile(path, maxBytes); },
                             std::move(what));
}

void FileTools::WriteBytesFileAsync(fs::path path, engine::Bytes data) {
  // Path and data move into the job, so no buffer of the caller has to outlive this call.
  engine::Engine::Current().Workers().Post([path = std::move(path), data = std::move(data)] {
    std::string error;
    if (!engine::FileSystem::WriteFileAtomic(path, std::span<const std::uint8_t>(data), &error)) {
      engine::Log::Error("WriteBytesFileAsync failed: " + error);
    }
  });
}

void FileTools::DeleteFile(const fs::path& path) {
  auto& crash = platform::firebase::Crashlytics::Instance();
  if (engine::FileSystem::Exists(path)) {
    std::string error;
    if (!engine::FileSystem::DeleteFile(path, &error)) {
      crash.Log("Delete file fail : " + error);
      engine::Log::Error(error);
    }
    // Reached whether or not the deletion worked, so the message below is for absent files alone.
    return;
  }
  std::string line = "Delete file fail is not exists : " + path.string();
  crash.Log(line);
  engine::Log::Error(line);
}

std::optional<std::vector<fs::path>> FileTools::GetAllFile(const fs::path& path) {
  if (!engine::FileSystem::IsDirectory(path)) {
    engine::Log::Error("不存在的文件夹：" + path.string());
    return std::nullopt;
  }
  std::vector<fs::path> files;
  auto append = [&files](const fs::path& folder) {
    auto listed = engine::FileSystem::ListFiles(folder);
    // A folder that cannot be listed adds nothing and the walk goes on, so the result can be
    // partial.
    if (listed) files.insert(files.end(), listed->begin(), listed->end());
  };
  append(path);
  for (const auto& folder : GetAllDirectory(path)) append(folder);
  return files;
}

std::vector<fs::path> FileTools::GetAllDirectory(const fs::path& path) {
  std::vector<fs::path> list;
  GetChildDirectory(path, list);
  return list;
}

// Appends to list without clearing it, so callers can gather several trees in one vector.
void FileTools::GetChildDirectory(const fs::path& path, std::vector<fs::path>& list) {
  auto folders = engine::FileSystem::ListDirectoriesRecursive(path);
  if (folders) list.insert(list.end(), folders->begin(), folders->end());
}

}  // namespace game
