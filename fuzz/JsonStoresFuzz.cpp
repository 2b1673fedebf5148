// The JSON stores: the preference file (read as the store reads it at start) and the
// once-per-installation record files, the pop-up and task records among them, the collection
// progress and the special-level progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/RecordJson.h"
#include "engine/storage/RecordJsonText.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/PopupWindowData.h"
#include "game/foundation/SerializeTools.h"
#include "game/progression/DailyTask.h"

namespace {
// A record of every kind the text form reads, to read each input with the text form and the tree.
struct Level {
  int index = 0;
  double share = 0;
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Level").Field("index", &Level::index).Field("share", &Level::share);
  }
};
struct Record {
  std::string id;
  bool open = false;
  std::int64_t stamp = 0;
  std::optional<std::vector<std::string>> names;
  std::vector<Level> levels;
  template <class Fields>
  static void DescribeRecord(Fields& fields) {
    fields.Name("Record")
        .Field("id", &Record::id)
        .Field("open", &Record::open)
        .Field("stamp", &Record::stamp)
        .Field("names", &Record::names)
        .Field("levels", &Record::levels);
  }
};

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
  try {
    game::SerializeTools::StringToObj<game::TaskSystemData>(std::string(text));
  } catch (...) {
  }
  // The special-level progress keeps what reads of a damaged text.
  std::vector<std::string> problems;
  game::PlayerAllSpecialLevelData::Read(std::string(text), nullptr, &problems).ToJson();
  // The collection progress has a reader of its own: what it reads, it writes and reads back alike.
  std::string written;
  try {
    written = game::AllAtlasItemPlayerData::FromJson(text).ToJson();
  } catch (const std::exception&) {
  }
  if (!written.empty() && game::AllAtlasItemPlayerData::FromJson(written).ToJson() != written) std::abort();
  // The text form reads what the tree reads, and refuses what it refuses.
  Record byText, byTree;
  const bool textRead = engine::RecordFromJsonText(text, byText);
  const auto tree = engine::ParseJson(text);
  const bool treeRead = tree && tree->is_object();
  if (treeRead) engine::RecordFromJson(*tree, byTree);
  if (textRead != treeRead || engine::RecordToJsonText(byText) != engine::DumpJson(engine::RecordToJson(byTree), 4))
    std::abort();

  const auto& folder = Folder();
  engine::FileSystem::WriteFileAtomic(folder / engine::Preferences::kFileName, text);
  engine::Preferences prefs(folder);
  for (const auto& key : prefs.Keys()) prefs.GetString(key);
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
