// The JSON stores: the preference file (read as the store reads it at start) and the
// once-per-installation record files, the pop-up record among them, and the collection progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/SerializeTools.h"

namespace {
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("fuzz-json-stores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return path;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto json = engine::ParseJson(text)) engine::DumpJson(*json);
  try {
    game::SerializeTools::StringToObj<game::PopupWindowData>(std::string(text));
  } catch (...) {
  }
  // The collection progress has a reader of its own: what it reads, it writes and reads back alike.
  std::string written;
  try {
    written = game::AllAtlasItemPlayerData::FromJson(text).ToJson();
  } catch (const std::exception&) {
  }
  if (!written.empty() && game::AllAtlasItemPlayerData::FromJson(written).ToJson() != written) std::abort();

  const auto& folder = Folder();
  engine::FileSystem::WriteFileAtomic(folder / engine::Preferences::kFileName, text);
  engine::Preferences prefs(folder);
  for (const auto& key : prefs.Keys()) prefs.GetString(key);
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
