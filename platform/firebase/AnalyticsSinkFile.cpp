#include "platform/firebase/AnalyticsSinkFile.h"

#include <chrono>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace platform::analytics {

std::filesystem::path AnalyticsSinkFile::Path() const {
  return engine::Paths::PersistentDataPath() / kFolder / (_channel + ".jsonl");
}

void AnalyticsSinkFile::Append(nlohmann::json record) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  record["ts"] = now;
  record["channel"] = _channel;
  std::lock_guard lock(_mutex);
  const std::filesystem::path folder = engine::Paths::PersistentDataPath() / kFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = Path();
  std::string why;
  if (engine::FileSystem::InspectStoreFile(folder, path, &why) == engine::FileSystem::StoreEntry::Unusable) {
    std::string keepError;
    if (!engine::FileSystem::KeepAside(path, /*move=*/true, 3, &keepError)) {
      engine::Log::Error("Analytics sink: cannot use '" + path.string() + "' (" + why + ")");
      return;
    }
  }
  auto size = engine::FileSystem::FileSize(path);
  if (size && *size > kMaxFileBytes) {
    std::filesystem::path old = path;
    old += ".old";
    engine::FileSystem::Move(path, old);
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) engine::Log::Error("Analytics sink: could not write " + path.string());
}

}  // namespace platform::analytics
