#include "platform/firebase/AnalyticsSinkFile.h"

#include <chrono>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace platform::analytics {

std::filesystem::path AnalyticsSinkFile::Path() const {
  return engine::Paths::PersistentDataPath() / kFolder / (_channel + ".jsonl");
}

AnalyticsSinkFile::~AnalyticsSinkFile() { Close(); }

void AnalyticsSinkFile::Close() {
  if (_out) std::fclose(_out);
  _out = nullptr;
  _openPath.clear();
}

// False once the open file was deleted or moved away (a test's data folder removed).
bool AnalyticsSinkFile::StillLinked() const {
  struct stat st {};
  return ::fstat(::fileno(_out), &st) == 0 && st.st_nlink > 0;
}

bool AnalyticsSinkFile::Open(const std::filesystem::path& path) {
  Close();
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string why;
  if (engine::FileSystem::InspectStoreFile(folder, path, &why) == engine::FileSystem::StoreEntry::Unusable) {
    std::string keepError;
    if (!engine::FileSystem::KeepAside(path, /*move=*/true, 3, &keepError)) {
      engine::Log::Error("Analytics sink: cannot use '" + path.string() + "' (" + why + ")");
      return false;
    }
  }
  _size = engine::FileSystem::FileSize(path).value_or(0);
  if (_size > kMaxFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    engine::FileSystem::Move(path, old);
    _size = 0;
  }
  _out = std::fopen(path.c_str(), "ab");
  if (!_out) {
    engine::Log::Error("Analytics sink: could not write " + path.string());
    return false;
  }
  _openPath = path;
  return true;
}

void AnalyticsSinkFile::Append(nlohmann::json record) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  record["ts"] = now;
  record["channel"] = _channel;
  const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  std::lock_guard lock(_mutex);
  // The data folder is looked up (a file-system call) only when it was set again since the file
  // was opened. Past the limit, Open moves the file to ".old" and starts a new one.
  const std::uint64_t generation = engine::Paths::PersistentDataGeneration();
  const bool reopen = !_out || generation != _openGeneration || _size > kMaxFileBytes || !StillLinked();
  if (reopen) {
    if (!Open(Path())) return;
    _openGeneration = generation;
  }
  if (std::fwrite(line.data(), 1, line.size(), _out) != line.size() || std::fflush(_out) != 0) {
    engine::Log::Error("Analytics sink: could not write " + _openPath.string());
    Close();
    return;
  }
  _size += line.size();
}

}  // namespace platform::analytics
