/*
 * Keeps the main levels supplied with pictures, from the stored player models through to the
 * downloads. InitializeLibrary loads the models, then the ignore list, then the stack, and tops up
 * the queue; GetLevelDatas reads from that queue, and CompleteLevel advances it and tops it up
 * again. A pick made for the queue is recorded in the use counts and taken out of the stack, so
 * the three models have to change together. Library lists go through a cache keyed by a file
 * stamp, with the packaged copy as fallback, and the ignore list's version number decides when a
 * filtered list must be rebuilt. Coroutines send file reading and library parsing to a worker, but
 * touch the members only outside those worker lambdas.
 */
#include "game/catalogue/DifferenceLibraryManager.h"

#include <unordered_set>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Async.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/DifferenceIgnoreRemoteConfig.h"
#include "game/catalogue/DifferenceLibraryRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/GameDefine.h"
#include "game/catalogue/HardLevelRemoteConfig.h"
#include "game/catalogue/HardLevelSelect.h"
#include "game/catalogue/HardLevelSelectRemoteConfig.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/PlayerNotUsedPicturePoolModel.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/SerializeTools.h"
#include "game/catalogue/CatalogueHooks.h"

namespace game {

namespace {

constexpr const char* kTag = "DifferenceLibraryManager";
constexpr const char* kLibraryFolder = "difference_library";
constexpr const char* kIgnoreFileName = "difference_ignore.json";

// Blank text and a bare JSON null both count as no list, so callers go on to their next source
// without logging an error. For example " null\n" is trimmed to "null" and gives true, while "null
// []" gives false and goes to the strict parser.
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

// Has three outcomes: a list, a null list with refused false for blank text, and a null list with
// refused true when the parser rejects the text. It also runs on a worker, so it must not touch
// the manager's members.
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
  // One bad entry costs only that picture, not the whole list. An empty a_g is accepted, so that
  // check applies only when a generation is given; the id is checked in every case.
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
  // The limit is one byte above the parser's kMaxTextBytes, so a text of exactly that size still
  // lies below the read limit.
  auto text = engine::FileSystem::ReadText(path, DifferenceLibraryConfig::kMaxTextBytes + 1);
  if (!text) {
    GameLog::LogError(kTag, "cannot read " + path.filename().string() + ": " + text.error);
    return ReadList{nullptr, true};
  }
  return ParseList(*text, path.filename().string());
}

// Looks the key up first, so an address that is not in the catalogue gives null without a load
// being tried.
std::shared_ptr<engine::TextAsset> LoadPackagedText(const std::string& key) {
  auto& catalogue = engine::AssetCatalogue::Default();
  if (!catalogue.Find(key)) return nullptr;
  return catalogue.LoadAsset<engine::TextAsset>(key);
}

}  // namespace

const std::vector<std::string>& DifferenceLibraryManager::PackagedLevelIds() {
  return PackageLevelConfig::DefaultLevelPaths();
}

using mavo::sdk::framework::LegacySDKProxy;

DifferenceLibraryManager::~DifferenceLibraryManager() { DetachFetchHandler(); }

// May be called repeatedly: both a successful fetch and the destructor end up here, and the flag
// lets only the first call after an attach remove the handler.
void DifferenceLibraryManager::DetachFetchHandler() {
  if (!_fetchAttached) return;
  _fetchAttached = false;
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Remove(_fetchHandle);
}

engine::Task<void> DifferenceLibraryManager::InitializeLibrary() {
  // Attached before the first co_await, so a fetch that completes while the models are still
  // loading is not missed. The flag keeps a second InitializeLibrary from adding a second handler.
  if (!_fetchAttached) {
    _fetchAttached = true;
    _fetchHandle = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add(
        [](bool success) { DifferenceLibraryManager::Instance().OnRemoteFetchComplete(success); });
  }
  // An exception from any step is logged and ends the loading, yet _initialized is still set
  // below. Being initialized therefore does not prove that the models exist, which is why the
  // other methods test the pointers.
  try {
    _normalLevelSelect = std::make_unique<NormalLevelSelect>();
    LoadPlayerModels();
    engine::Task<void> ignoreLoad = LoadDifferenceLibraryIgnoreConfig();
    co_await ignoreLoad;
    // Needs both the loaded queue and the ignore list, so it comes after both. It also comes
    // before the top-up, which can then refill the places it frees.
    CheckRemoveIgnoreLevel();
    // The stack has to be in place before the first top-up, because that removes each picked
    // picture from it.
    engine::Task<void> stackLoad = InitPlayerPictureStack();
    co_await stackLoad;
    // At level 1 the first top-up and its downloads wait for the played-level event; from level 2
    // on they run at once.
    if (CatalogueHooks::PlayerLevel() >= 2) {
      CheckPlayerFollowUpLevels();
      CacheDownloadPlayerFollowUpLevels();
    } else {
      EventMgr::Instance().AddListener(
          EventDelegate<EventPlayedLevelCountChange>(this, &DifferenceLibraryManager::OnEventPlayedLevelCountChange));
    }
  } catch (const std::exception& e) {
    LegacySDKProxy::LogException(e);
  }
  _initialized = true;
  SPOTDIFF_LOG(kTag, "picture library ready");
}

void DifferenceLibraryManager::OnEventPlayedLevelCountChange(const EventPlayedLevelCountChange&) {
  // The listener takes itself off first, so the delayed top-up runs for one event only; later
  // top-ups come from CompleteLevel or from the queue's refill callback.
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventPlayedLevelCountChange>(this, &DifferenceLibraryManager::OnEventPlayedLevelCountChange));
  CheckPlayerFollowUpLevels();
  CacheDownloadPlayerFollowUpLevels();
}

// Prunes only the normal queue; hard and super-hard sets that are already queued stay as they are.
// The change is made in memory and reaches storage with the queue's next Save, normally in the
// top-up that follows.
void DifferenceLibraryManager::CheckRemoveIgnoreLevel() {
  if (!_playerFollowUpLevelModel || !_ignoreConfig || _ignoreConfig->datas.empty()) return;
  std::unordered_set<std::string> ids;
  for (const auto& item : _ignoreConfig->datas) {
    // Entries of another type do not affect the queue. With {"type": "id", "id": "15_176_meadow"}
    // every queued picture of that id is dropped.
    if (item.type == IgnoreItem::kTypeId) ids.insert(item.id);
  }
  if (ids.empty()) return;
  std::erase_if(_playerFollowUpLevelModel->normal_levels, [&](const PicConfig& pic) { return ids.contains(pic.id); });
}

std::optional<PicConfig> DifferenceLibraryManager::SelectNormalLevelPic() {
  // Makes the selector on demand, so a pick also works before InitializeLibrary has created it.
  if (!_normalLevelSelect) _normalLevelSelect = std::make_unique<NormalLevelSelect>();
  std::optional<DifferenceLibraryPic> pic = _normalLevelSelect->SelectPic();
  if (!pic) {
    LegacySDKProxy::LogException(NullReferenceException("SelectNormalLevelPic selectPic is null"));
    return std::nullopt;
  }
  // Copies just the PicConfig part of the library entry; fields that only the library entry has do
  // not travel into the queue.
  return static_cast<const PicConfig&>(*pic);
}

void DifferenceLibraryManager::CheckPlayerFollowUpLevels() {
  try {
    // Thrown to reach the catch below, so callers see a logged report and an unchanged queue
    // instead of an exception.
    if (!_playerFollowUpLevelModel || !_playerUsePictureModel) throw std::logic_error("the picture models are not loaded");
    auto& queue = *_playerFollowUpLevelModel;
    auto& uses = *_playerUsePictureModel;
    auto removeFromStack = [this](const std::string& id) {
      if (_playerNotUsedPictureStackModel) _playerNotUsedPictureStackModel->RemovePic(id);
    };
    // The number of rounds is fixed before the loop, so a pick that finds nothing uses up its
    // round and cannot make the loop endless. With a target of 3 and 1 picture queued there are 2
    // rounds; if one fails, the queue holds 2 until a later top-up. A queue that is already full
    // or over the target gives zero or a negative number and no round.
    const int normalPicks = GameDefine::Player_FollowUp_CacheNormalLevels - queue.NormalLevelCount();
    for (int i = 0; i < normalPicks; ++i) {
      std::optional<PicConfig> pic = SelectNormalLevelPic();
      if (!pic) continue;
      queue.normal_levels.push_back(*pic);
      // The use is counted when the picture enters the queue, not when it is played, and before
      // the next round picks. CompleteLevel therefore adds only the played record for queued
      // pictures.
      uses.RecordUsePic(*pic);
      removeFromStack(pic->id);
    }
    auto select = GameConfig::GetConfig<HardLevelSelectRemoteConfig>();
    const int hardPicks = GameDefine::Player_FollowUp_CacheHardLevels - queue.HardLevelCount();
    for (int i = 0; i < hardPicks; ++i) {
      // A group is drawn anew for each round. A null group or an incomplete set gives no value,
      // and the round is skipped.
      std::optional<HardLevelPicConfig> set = SelectHardLevelPic(select->GetRandomSelectGroup());
      if (!set) continue;
      queue.hard_levels.push_back(*set);
      uses.RecordUsePic(*set);
      // The set is recorded as one use, but the stack holds single pictures, so each one is
      // removed by its own id.
      for (const auto& pic : set->pics) removeFromStack(pic.id);
    }
    const int superPicks = GameDefine::Player_FollowUp_CacheHardLevels - queue.SuperHardLevelCount();
    for (int i = 0; i < superPicks; ++i) {
      std::optional<SuperHardLevelPicConfig> set = SelectSuperHardLevelPic(select->GetRandomSelectSuperGroup());
      if (!set) continue;
      queue.super_hard_levels.push_back(*set);
      uses.RecordUsePic(*set);
      for (const auto& pic : set->pics) removeFromStack(pic.id);
    }
    // Both models are saved once, after all three kinds are filled, so the stored queue and the
    // stored use counts describe the same picks.
    queue.Save();
    uses.Save();
  } catch (const std::exception& e) {
    LegacySDKProxy::LogException(e);
  }
}

void DifferenceLibraryManager::CacheDownloadPlayerFollowUpLevels() {
  const int level = CatalogueHooks::PlayerLevel();
  auto replace = MainReplaceConfig::Instance();
  if (auto* assets = LevelAssetManager::Instance(); assets && replace) {
    // Replacement pictures are not part of the queue, so DownloadLevels would not fetch them. At
    // level 10 this looks at levels 10, 11 and 12 and skips those without a replacement.
    for (int l = level; l < level + 3; ++l) {
      PicConfig pic;
      if (!replace->TryGetReplaceLevel(l, pic)) continue;
      if (auto asset = assets->GetOrCreateMainPictureAsset(LevelType::Main, &pic)) asset->DownloadABCoroutine(true);
    }
  }
  if (_playerFollowUpLevelModel) _playerFollowUpLevelModel->DownloadLevels();
}

std::optional<PicConfig> DifferenceLibraryManager::NormalQueueHead() {
  if (!_playerFollowUpLevelModel) return std::nullopt;
  // The queue model receives the refill as a callback and can run it during the call. The callback
  // changes the same normal_levels, so no reference into that vector may be held across this call.
  return _playerFollowUpLevelModel->GetNormalPicConfig([this] {
    CheckPlayerFollowUpLevels();
    CacheDownloadPlayerFollowUpLevels();
  });
}

// The level type is asked first, so a hard or super-hard level takes its queued set even when the
// replacement table names that level. CompleteLevel follows the same order and must keep doing so,
// or it would advance a queue that the level did not use.
std::optional<std::vector<PicConfig>> DifferenceLibraryManager::ChooseLevelDatas(int playerLevel) {
  const int kind = GameConfig::GetConfig<HardLevelRemoteConfig>()->GetLevelType(playerLevel);
  if (kind == HardLevelRemoteConfig::kHard || kind == HardLevelRemoteConfig::kSuperHard) {
    if (!_playerFollowUpLevelModel) throw std::logic_error("the queue of coming levels is not loaded");
    if (kind == HardLevelRemoteConfig::kHard) return _playerFollowUpLevelModel->GetHardLevelDatas();
    return _playerFollowUpLevelModel->GetSuperHardLevelDatas();
  }
  PicConfig replace;
  if (auto table = MainReplaceConfig::Instance(); table && table->TryGetReplaceLevel(playerLevel, replace)) {
    return std::vector<PicConfig>{replace};
  }
  std::optional<PicConfig> head = NormalQueueHead();
  // An ordinary level gives exactly one entry here: with nothing in the queue it is a default
  // PicConfig, not an empty optional.
  return std::vector<PicConfig>{head.value_or(PicConfig{})};
}

// Used after ChooseLevelDatas has thrown. It leaves out the level type, so a hard level whose set
// could not be had is given a single replacement or normal picture.
std::vector<PicConfig> DifferenceLibraryManager::FallbackLevelDatas(int playerLevel) {
  PicConfig replace;
  if (auto table = MainReplaceConfig::Instance(); table && table->TryGetReplaceLevel(playerLevel, replace)) {
    return {replace};
  }
  return {NormalQueueHead().value_or(PicConfig{})};
}

std::optional<std::vector<PicConfig>> DifferenceLibraryManager::GetLevelDatas(int playerLevel) {
  // Packaged levels bypass the queue and carry only an id, so they work without the player models.
  if (playerLevel <= GameDefine::Package_Level_Num) {
    PicConfig pic;
    pic.id = PackageLevelConfig::Instance()->GetLevelID(playerLevel);
    return std::vector<PicConfig>{pic};
  }
  try {
    return ChooseLevelDatas(playerLevel);
  } catch (const std::exception& e) {
    LegacySDKProxy::LogException(std::string_view("挑选关卡出错"));
    LegacySDKProxy::LogException(e);
  }
  return FallbackLevelDatas(playerLevel);
}

void DifferenceLibraryManager::CompleteLevel(int completeLevel) {
  // Packaged levels took nothing from the queue, so there is nothing to record or advance; only
  // the downloads are started.
  if (completeLevel <= GameDefine::Package_Level_Num || !_playerFollowUpLevelModel || !_playerUsePictureModel) {
    CacheDownloadPlayerFollowUpLevels();
    return;
  }
  auto& queue = *_playerFollowUpLevelModel;
  auto& uses = *_playerUsePictureModel;
  try {
    const int kind = GameConfig::GetConfig<HardLevelRemoteConfig>()->GetLevelType(completeLevel);
    if (kind == HardLevelRemoteConfig::kHard) {
      if (queue.hard_levels.empty()) throw std::logic_error("no hard set is queued");
      // The front set is recorded while it is still the one just played; CompleteHardLevel may
      // change the front, and the top-up then fills the gap.
      uses.RecordPlayedHardLevel(completeLevel, queue.hard_levels.front());
      queue.CompleteHardLevel();
      CheckPlayerFollowUpLevels();
    } else if (kind == HardLevelRemoteConfig::kSuperHard) {
      if (queue.super_hard_levels.empty()) throw std::logic_error("no super-hard set is queued");
      uses.RecordPlayedSuperHardLevel(completeLevel, queue.super_hard_levels.front());
      queue.CompleteSuperHardLevel();
      CheckPlayerFollowUpLevels();
    } else {
      PicConfig replace;
      auto table = MainReplaceConfig::Instance();
      if (table && table->TryGetReplaceLevel(completeLevel, replace)) {
        // A replacement never went through a top-up, so its use has not been counted yet. Counting
        // it and taking it out of the stack happen here, next to the played record.
        uses.RecordUsePic(replace);
        if (_playerNotUsedPictureStackModel) _playerNotUsedPictureStackModel->RemovePic(replace.id);
        uses.RecordPlayedLevel(completeLevel, replace.id);
        // The normal queue does not advance for a replaced level, as its head was not shown. Only
        // when the same picture was also waiting in the queue is it removed and the gap filled.
        if (queue.CheckRemoveSameLevel(replace)) CheckPlayerFollowUpLevels();
      } else {
        if (queue.normal_levels.empty()) throw std::logic_error("the normal queue is empty");
        uses.RecordPlayedLevel(completeLevel, queue.normal_levels.front().id);
        queue.CompleteNormalLevel();
        CheckPlayerFollowUpLevels();
      }
    }
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, std::string("CompleteLevel ") + std::to_string(completeLevel) + ": " + e.what());
    // Leaves without the download pass below; an empty queue, reported by the throws above, ends
    // here as well.
    return;
  }
  CacheDownloadPlayerFollowUpLevels();
}

void DifferenceLibraryManager::CheatSelectLevel(int levelCount) {
  if (levelCount <= 0 || !_playerFollowUpLevelModel) return;
  _playerFollowUpLevelModel->normal_levels.clear();
  // With levelCount 10, firstKept is 7: picks 0 to 6 are only marked as used, and picks 7 to 9
  // form the new queue. With levelCount 2 the difference is -1, which max raises to 0, so both
  // picks are kept.
  const int firstKept = std::max(levelCount - 3, 0);
  for (int i = 0; i < levelCount; ++i) {
    std::optional<PicConfig> pic = SelectNormalLevelPic();
    if (!pic) continue;
    if (i >= firstKept) _playerFollowUpLevelModel->normal_levels.push_back(*pic);
    if (_playerUsePictureModel) _playerUsePictureModel->RecordUsePic(*pic);
    if (_playerNotUsedPictureStackModel) _playerNotUsedPictureStackModel->RemovePic(pic->id);
  }
}

// Only a successful fetch detaches the handler: a failed first fetch (no network at start)
// would otherwise leave this run without the ignore-list and library updates for good.
void DifferenceLibraryManager::OnRemoteFetchComplete(bool success) {
  if (!success) {
    SPOTDIFF_LOG(kTag, "remote fetch failed; the library update check waits for the next fetch");
    return;
  }
  DetachFetchHandler();
  GameConfig::GetConfig<DifferenceIgnoreRemoteConfig>()->CheckConfigUpdate(
      [] { static_cast<void>(DifferenceLibraryManager::Instance().HotUpdateIgnoreConfig()); });
  GameConfig::GetConfig<Difference15LibraryRemoteConfig>()->CheckConfigUpdate(
      true, [] { static_cast<void>(DifferenceLibraryManager::Instance().HotUpdate15LibraryConfig()); });
}

engine::Task<void> DifferenceLibraryManager::HotUpdateIgnoreConfig() {
  co_await engine::NextFrame();
  // The ignore list is reloaded before the pool is cleaned, so RemoveIgnorePics runs with the new
  // list in place. No co_await stands between Load and Save, so no other main-thread code can
  // change the stored pool in between. The queue is not pruned here; CheckRemoveIgnoreLevel does
  // that during initialization.
  engine::Task<void> loading = LoadDifferenceLibraryIgnoreConfig();
  co_await loading;
  PlayerNotUsedPicturePoolModel pool = PlayerNotUsedPicturePoolModel::Load();
  pool.RemoveIgnorePics();
  pool.Save();
}

engine::Task<void> DifferenceLibraryManager::HotUpdate15LibraryConfig() {
  co_await engine::NextFrame();
  // Does nothing unless both the stack in memory and the stored pool are of kind diff15; a pool of
  // another kind must not receive pictures from the 15-list.
  if (!_playerNotUsedPictureStackModel || _playerNotUsedPictureStackModel->poolType != PicturePoolType::diff15 ||
      !_playerUsePictureModel) {
    co_return;
  }
  PlayerNotUsedPicturePoolModel pool = PlayerNotUsedPicturePoolModel::Load();
  if (pool.poolType != PicturePoolType::diff15) co_return;
  engine::Task<std::shared_ptr<const DifferenceLibraryConfig>> reading = LoadDifferenceLibraryConfigAsync(15);
  std::shared_ptr<const DifferenceLibraryConfig> list = co_await reading;
  if (!list) co_return;
  // The pool may have changed while the list was read.
  pool = PlayerNotUsedPicturePoolModel::Load();
  // The pool has just been loaded again, so the earlier check of its kind no longer counts. The
  // use counts are likewise fetched after the wait, since LoadPlayerModels could have replaced
  // that model and left an older pointer dangling.
  if (pool.poolType != PicturePoolType::diff15) co_return;
  const std::map<std::string, int>* used = _playerUsePictureModel ? _playerUsePictureModel->GetDiffUseDict(15) : nullptr;
  std::unordered_set<std::string> held;
  for (const auto& pic : pool.pics) held.insert(pic.id);
  for (const auto& pic : list->datas) {
    if (used && used->contains(pic.id)) continue;
    // The set starts with the ids in the pool and grows with each addition, so a duplicate inside
    // the list is added once too. If the pool holds "meadow", "river" is used, and the list names
    // meadow, river, lake and lake, only one lake is appended.
    if (held.insert(pic.id).second) pool.pics.push_back(pic);
  }
  pool.Save();
}

std::string DifferenceLibraryManager::GetPlayerNextLevelArrName() const {
  return _playerFollowUpLevelModel ? _playerFollowUpLevelModel->GetPlayerNextLevelArrName() : std::string();
}

std::string DifferenceLibraryManager::GetPlayerPlayedLevelArrName() const {
  return _playerUsePictureModel ? _playerUsePictureModel->GetPlayerPlayedLevelArrName() : std::string();
}

// Replaces both models, which destroys the earlier ones. Raw pointers from the accessors must not
// be kept across this call.
void DifferenceLibraryManager::LoadPlayerModels() {
  _playerFollowUpLevelModel = std::make_unique<game::PlayerFollowUpLevelModel>(game::PlayerFollowUpLevelModel::Load());
  _playerUsePictureModel = std::make_unique<game::PlayerUsePictureModel>(game::PlayerUsePictureModel::Load());
}

engine::Task<void> DifferenceLibraryManager::InitPlayerPictureStack() {
  auto stack = game::PlayerNotUsedPictureStackModel::Load();
  // Published before the wait, so other code sees the stack while it is being filled. The local
  // shared_ptr keeps it alive until the filling ends, even if the member is set again meanwhile.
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

// A missing path or one that is not a regular file gives the default stamp, and two such stamps
// compare equal. That lets a packaged list be cached under "no downloaded file" and be found
// again.
DifferenceLibraryManager::FileStamp DifferenceLibraryManager::StampOf(const std::filesystem::path& path) {
  std::error_code ec;
  FileStamp stamp;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return stamp;
  stamp.time = std::filesystem::last_write_time(path, ec);
  if (ec) return stamp;
  stamp.size = std::filesystem::file_size(path, ec);
  // Set last, so exists is true only when the status, time and size queries all succeeded.
  stamp.exists = !ec;
  return stamp;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::PackagedList(int diff) {
  if (auto it = _packaged.find(diff); it != _packaged.end()) return it->second;
  const std::string key = GetPackageLocation(diff);
  std::shared_ptr<const DifferenceLibraryConfig> list;
  if (auto asset = LoadPackagedText(key)) list = ParseList(asset->Text(), key).list;
  // A null result is stored too, so a packaged list that is absent or refused is looked up and
  // logged once, not at every pick.
  _packaged[diff] = list;
  return list;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::Remember(
    int diff, FileStamp stamp, std::shared_ptr<const DifferenceLibraryConfig> list) {
  CachedList& cached = _lists[diff];
  // An unchanged entry is left alone because it may carry a filtered list that is still valid. Any
  // change replaces the whole entry, which drops the filtered list made from the former pictures.
  if (cached.stamp == stamp && cached.list == list) return list;
  cached = CachedList{stamp, std::move(list), nullptr, 0};
  return cached.list;
}

std::shared_ptr<const DifferenceLibraryConfig> DifferenceLibraryManager::LoadDifferenceLibraryConfig(int diff) {
  const auto path = GetDifferenceLibraryPersistentPath(diff);
  // The stamp is taken before the file is read. If the file is exchanged during the read, the
  // stored stamp is the older one, so the next call sees a difference and reads again.
  const FileStamp stamp = StampOf(path);
  if (auto it = _lists.find(diff); it != _lists.end() && it->second.stamp == stamp && it->second.list) {
    return it->second.list;
  }
  std::shared_ptr<const DifferenceLibraryConfig> list;
  if (stamp.exists) list = ReadListFile(path).list;
  // Covers a missing file as well as one that is blank or refused. In the latter cases the
  // packaged list is cached under the bad file's stamp, so that file is not parsed again until it
  // changes.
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
    // The path is captured by value, and the worker gets no access to the manager; the caches are
    // used only before and after the wait.
    auto read = [path] { return ReadListFile(path); };
    engine::Task<ReadList> reading = engine::RunOnWorker(read, "read " + path.filename().string());
    list = (co_await reading).list;
  }
  if (!list) {
    // Checked after the file read has been awaited, so a packaged list that another call stored in
    // the meantime is used and not loaded twice.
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
        // The lambda holds its own shared_ptr to the asset, so the text stays alive while the
        // worker parses it, although the load handle has already been released.
        auto parse = [asset, key] { return ParseList(asset->Text(), key); };
        engine::Task<ReadList> parsing = engine::RunOnWorker(parse, "parse " + key);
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
  // LoadDifferenceLibraryConfig has just filled or confirmed this entry, so the filtered list
  // belongs to the same pictures as `list`.
  CachedList& cached = _lists[diff];
  // If the filtered list was made at version 1 and a new ignore list raises the version to 2, the
  // next call rebuilds it. Callers still holding the earlier result keep an unchanged copy,
  // because a new object is made.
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
  // Puts a new object in place of the former one, so holders of the earlier pointer are not
  // disturbed. Raising the version makes the filtered lists of every difference count stale in one
  // step; each is rebuilt when next asked for.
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
    engine::Task<engine::FileResult<std::string>> reading = engine::RunOnWorker(read, "read " + path.filename().string());
    auto text = co_await reading;
    if (!text) {
      GameLog::LogError(kTag, "cannot read " + path.filename().string() + ": " + text.error);
    } else if (auto parsed = parse(*text, path.filename().string())) {
      setIgnore(std::move(*parsed));
    }
  }
  // The packaged list is used only when no list is in use at all. After a failed hot update the
  // earlier list therefore stays and is not replaced by the packaged one.
  if (!_ignoreConfig) {
    const std::string key(content::kPackagedIgnoreName);
    if (auto asset = LoadPackagedText(key)) {
      if (auto parsed = parse(asset->Text(), key)) setIgnore(std::move(*parsed));
    }
  }
}

// All or nothing: if the second of three entries finds no picture, the first pick is dropped and
// no set is returned. Use counts and stack are left to the caller, so this method records nothing
// for a dropped set.
std::optional<std::vector<PicConfig>> DifferenceLibraryManager::SelectSet(HardLevelSelectGroup* group) {
  if (!group) return std::nullopt;
  // Groups are parsed on first use; later calls reuse the items, and the pictures keep the order
  // of those items.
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
