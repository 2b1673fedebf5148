#include "game/catalogue/DifferenceLibraryManager.h"

#include <unordered_set>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/HardLevelSelect.h"
#include "game/catalogue/HardLevelSelectRemoteConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"

namespace game {

namespace {

constexpr const char* kTag = "DifferenceLibraryManager";
constexpr const char* kLibraryFolder = "difference_library";
constexpr const char* kIgnoreFileName = "difference_ignore.json";

bool ReadsAsNothing(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return true;
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1) == "null";
}

// The outcome of reading one list text.
struct ReadList {
  std::shared_ptr<const DifferenceLibraryConfig> list;  // null: nothing or refused
  bool refused = false;
};

ReadList ParseList(std::string_view text, const std::string& source) {
  ReadList result;
  if (ReadsAsNothing(text)) return result;
  std::string error;
  auto parsed = DifferenceLibraryConfig::Parse(text, &error);
  if (!parsed) {
    GameLog::LogError(kTag, source + " is not a picture list: " + error);
    result.refused = true;
    return result;
  }
  const std::size_t before = parsed->datas.size();
  std::erase_if(parsed->datas, [](const DifferenceLibraryPic& pic) {
    return !content::IsSafeContentName(pic.id) || (!pic.a_g.empty() && !content::IsSafeContentName(pic.a_g));
  });
  if (parsed->datas.size() != before) {
    GameLog::LogError(kTag, source + ": " + std::to_string(before - parsed->datas.size()) +
                                " pictures with an unsafe id or generation left out");
  }
  result.list = std::make_shared<const DifferenceLibraryConfig>(std::move(*parsed));
  return result;
}

ReadList ReadListFile(const std::filesystem::path& path) {
  auto text = engine::FileSystem::ReadText(path, DifferenceLibraryConfig::kMaxTextBytes + 1);
  if (!text) {
    GameLog::LogError(kTag, "cannot read " + path.filename().string() + ": " + text.error);
    return ReadList{nullptr, true};
  }
  return ParseList(*text, path.filename().string());
}

std::shared_ptr<engine::TextAsset> LoadPackagedText(const std::string& key) {
  auto& catalogue = engine::AssetCatalogue::Default();
  if (!catalogue.Find(key)) return nullptr;
  return catalogue.LoadAsset<engine::TextAsset>(key);
}

}  // namespace

const std::vector<std::string>& DifferenceLibraryManager::PackagedLevelIds() {
  return PackageLevelConfig::DefaultLevelPaths();
}

engine::Task<void> DifferenceLibraryManager::InitializeLibrary() {
  _initialized = true;
  SPOTDIFF_LOG(kTag, "picture library ready");
  co_return;
}

std::vector<std::string> DifferenceLibraryManager::GetLevelDatas(int level) const {
  const auto& ids = PackagedLevelIds();
  if (level >= 1 && level <= static_cast<int>(ids.size())) return {ids[static_cast<std::size_t>(level - 1)]};
  return {};
}

std::string DifferenceLibraryManager::GetPlayerNextLevelArrName() const {
  return _playerFollowUpLevelModel ? _playerFollowUpLevelModel->GetPlayerNextLevelArrName() : std::string();
}

std::string DifferenceLibraryManager::GetPlayerPlayedLevelArrName() const {
  return _playerUsePictureModel ? _playerUsePictureModel->GetPlayerPlayedLevelArrName() : std::string();
}

void DifferenceLibraryManager::LoadPlayerModels() {
  _playerFollowUpLevelModel = std::make_unique<game::PlayerFollowUpLevelModel>(game::PlayerFollowUpLevelModel::Load());
  _playerUsePictureModel = std::make_unique<game::PlayerUsePictureModel>(game::PlayerUsePictureModel::Load());
}

engine::Task<void> DifferenceLibraryManager::InitPlayerPictureStack() {
  auto stack = game::PlayerNotUsedPictureStackModel::Load();
  _playerNotUsedPictureStackModel = stack;
  if (stack->IsEmptyPool()) {
    engine::Task<void> filling = stack->InitStackModel();
    co_await filling;
  }
}

std::filesystem::path DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(int diff) {
  const auto folder = engine::Paths::PersistentDataPath() / kLibraryFolder;
  engine::FileSystem::CreateDirectories(folder);
  return folder / content::PackagedLibraryListName(diff);
}

std::filesystem::path DifferenceLibraryManager::GetDifferenceIgnorePersistentPath() {
  const auto folder = engine::Paths::PersistentDataPath() / kLibraryFolder;
  engine::FileSystem::CreateDirectories(folder);
  return folder / kIgnoreFileName;
}

std::string DifferenceLibraryManager::GetPackageLocation(int diff) { return content::PackagedLibraryListName(diff); }

DifferenceLibraryManager::FileStamp DifferenceLibraryManager::StampOf(const std::filesystem::path& path) {
  std::error_code ec;
  FileStamp stamp;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return stamp;
  stamp.time = std::filesystem::last_write_time(path, ec);
  if (ec) return stamp;
  stamp.size = std::filesystem::file_size(path, ec);
  stamp.exists = !ec;
  return stamp;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::PackagedList(int diff) {
  if (auto it = _packaged.find(diff); it != _packaged.end()) return it->second;
  const std::string key = GetPackageLocation(diff);
  std::shared_ptr<const DifferenceLibraryConfig> list;
  if (auto asset = LoadPackagedText(key)) list = ParseList(asset->Text(), key).list;
  _packaged[diff] = list;
  return list;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::Remember(
    int diff, FileStamp stamp, std::shared_ptr<const DifferenceLibraryConfig> list) {
  CachedList& cached = _lists[diff];
  if (cached.stamp == stamp && cached.list == list) return list;
  cached = CachedList{stamp, std::move(list), nullptr, 0};
  return cached.list;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::LoadDifferenceLibraryConfig(int diff) {
  const auto path = GetDifferenceLibraryPersistentPath(diff);
  const FileStamp stamp = StampOf(path);
  if (auto it = _lists.find(diff); it != _lists.end() && it->second.stamp == stamp && it->second.list) {
    return it->second.list;
  }
  std::shared_ptr<const DifferenceLibraryConfig> list;
  if (stamp.exists) list = ReadListFile(path).list;
  if (!list) list = PackagedList(diff);
  return Remember(diff, stamp, std::move(list));
}

engine::Task<std::shared_ptr<const DifferenceLibraryConfig>> DifferenceLibraryManager::LoadDifferenceLibraryConfigAsync(
    int diff) {
  const auto path = GetDifferenceLibraryPersistentPath(diff);
  const FileStamp stamp = StampOf(path);
  if (auto it = _lists.find(diff); it != _lists.end() && it->second.stamp == stamp && it->second.list) {
    co_return it->second.list;
  }
  std::shared_ptr<const DifferenceLibraryConfig> list;
  if (stamp.exists) {
    auto read = [path] { return ReadListFile(path); };
    engine::Task<ReadList> reading = engine::RunOnWorker(read);
    list = (co_await reading).list;
  }
  if (!list) {
    if (auto it = _packaged.find(diff); it != _packaged.end()) {
      list = it->second;
    } else {
      const std::string key = GetPackageLocation(diff);
      std::shared_ptr<engine::TextAsset> asset;
      auto& catalogue = engine::AssetCatalogue::Default();
      if (catalogue.Find(key)) {
        engine::AssetLoadHandle handle = catalogue.LoadAssetAsync<engine::TextAsset>(key);
        engine::Task<engine::AssetObject> loading = handle.GetTask();
        asset = (co_await loading).As<engine::TextAsset>();
        catalogue.Release(handle);
      }
      if (asset) {
        auto parse = [asset, key] { return ParseList(asset->Text(), key); };
        engine::Task<ReadList> parsing = engine::RunOnWorker(parse);
        list = (co_await parsing).list;
      }
      _packaged[diff] = list;
    }
  }
  co_return Remember(diff, stamp, std::move(list));
}

std::shared_ptr<const DifferenceLibraryManager::PicList> DifferenceLibraryManager::GetSelectableLibraryPics(int diff) {
  auto list = LoadDifferenceLibraryConfig(diff);
  if (!list) return std::make_shared<const PicList>();
  CachedList& cached = _lists[diff];
  if (cached.selectable && cached.selectableFor == _ignoreVersion) return cached.selectable;
  std::unordered_set<std::string> ignored;
  if (_ignoreConfig) {
    for (const auto& item : _ignoreConfig->datas) {
      if (item.type == IgnoreItem::kTypeId) ignored.insert(item.id);
    }
  }
  PicList pics;
  pics.reserve(list->datas.size());
  for (const auto& pic : list->datas) {
    if (!ignored.contains(pic.id)) pics.push_back(pic);
  }
  cached.selectable = std::make_shared<const PicList>(std::move(pics));
  cached.selectableFor = _ignoreVersion;
  return cached.selectable;
}

engine::Task<void> DifferenceLibraryManager::LoadDifferenceLibraryIgnoreConfig() {
  const auto path = GetDifferenceIgnorePersistentPath();
  auto setIgnore = [this](DifferenceLibraryIgnoreConfig config) {
    _ignoreConfig = std::make_shared<const DifferenceLibraryIgnoreConfig>(std::move(config));
    ++_ignoreVersion;
  };
  auto parse = [](std::string_view text, const std::string& source) -> std::optional<DifferenceLibraryIgnoreConfig> {
    if (ReadsAsNothing(text)) return std::nullopt;
    std::string error;
    auto parsed = DifferenceLibraryIgnoreConfig::Parse(text, &error);
    if (!parsed) GameLog::LogError(kTag, source + " is not an ignore list: " + error);
    return parsed;
  };
  if (engine::FileSystem::IsFile(path)) {
    auto read = [path] { return engine::FileSystem::ReadText(path, DifferenceLibraryIgnoreConfig::kMaxTextBytes + 1); };
    engine::Task<engine::FileResult<std::string>> reading = engine::RunOnWorker(read);
    auto text = co_await reading;
    if (!text) {
      GameLog::LogError(kTag, "cannot read " + path.filename().string() + ": " + text.error);
    } else if (auto parsed = parse(*text, path.filename().string())) {
      setIgnore(std::move(*parsed));
    }
  }
  if (!_ignoreConfig) {
    const std::string key(content::kPackagedIgnoreName);
    if (auto asset = LoadPackagedText(key)) {
      if (auto parsed = parse(asset->Text(), key)) setIgnore(std::move(*parsed));
    }
  }
}

std::optional<std::vector<PicConfig>> DifferenceLibraryManager::SelectSet(HardLevelSelectGroup* group) {
  if (!group) return std::nullopt;
  if (group->SelectItems().empty()) group->Parse();
  std::vector<PicConfig> pics;
  for (const auto& item : group->SelectItems()) {
    HardLevelSelect select(item.diff);
    std::optional<DifferenceLibraryPic> pic = select.SelectPic();
    if (!pic) {
      mavo::sdk::framework::LegacySDKProxy::LogException(NullReferenceException("SelectNormalLevelPic selectPic is null"));
      return std::nullopt;
    }
    pics.push_back(static_cast<const PicConfig&>(*pic));
  }
  return pics;
}

std::optional<HardLevelPicConfig> DifferenceLibraryManager::SelectHardLevelPic(HardLevelSelectGroup* group) {
  auto pics = SelectSet(group);
  if (!pics) return std::nullopt;
  return HardLevelPicConfig{std::move(*pics)};
}

std::optional<SuperHardLevelPicConfig> DifferenceLibraryManager::SelectSuperHardLevelPic(HardLevelSelectGroup* group) {
  auto pics = SelectSet(group);
  if (!pics) return std::nullopt;
  return SuperHardLevelPicConfig{std::move(*pics)};
}

}  // namespace game
