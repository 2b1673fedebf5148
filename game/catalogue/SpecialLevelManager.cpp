/*
 * Keeps the special level list in use, loads a level's picture for play and queues the pictures
 * likely to be needed next. The list comes from the record file or the package, and a fetched list
 * replaces it and then refreshes SpecialLocalData. LoadLevel loads a picture already on disk at
 * once; otherwise it queues the download, shows the loading screen and finishes from the download
 * event. Both routes end in LoadAssetData, which runs the stored callback and pre-downloads one
 * more picture. InitConfig must load the list before the progress, because the progress is read
 * against it.
 */
#include "game/catalogue/SpecialLevelManager.h"

#include <utility>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainReplaceConfig.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/SpecialRemoteLevelConfig.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/LocalStorageKit.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/ViewBase.h"
#include "game/integration/Analytics.h"

namespace game {

namespace {

// The two states of a level that is open but not completed; the pre-download searches look for
// these first.
bool IsLater(ESpecialLevelState state) {
  return state == ESpecialLevelState::Play || state == ESpecialLevelState::PlayedButNotFinish;
}

}  // namespace

SpecialLevelManager::~SpecialLevelManager() { RemoveDownloadLevelEvent(); }

bool SpecialLevelManager::IsLoadingViewOpen() const { return static_cast<bool>(_loadingView); }

void SpecialLevelManager::InitConfig() {
  if (_initialized) return;
  _initialized = true;
  engine::Preferences& prefs = engine::Preferences::Instance();
  prefs.DeleteKey(PrefKeys::special_config_update_timestamp);
  prefs.DeleteKey(PrefKeys::special_config_update_time);
  // Read now, so that a later remote fetch runs its list check.
  static_cast<void>(GameConfig::GetConfig<SpecialRemoteLevelConfig>());
  InitLoadConfig();
  // SpecialLocalData takes the list through CurrentConfig, which loads nothing itself, so the list
  // has to be in place by now.
  if (_specialLevelConfig) SpecialLocalData::Instance().Init();
  SPOTDIFF_LOG(kTag, "level configuration read");
}

std::string SpecialLevelManager::PrefSpecialLevel() {
  return engine::Preferences::Instance().GetString(PrefKeys::PrefSpecialLevel, FirebaseConst::CDNRoot() + "/Level/special.json");
}

void SpecialLevelManager::SetPrefSpecialLevel(const std::string& address) {
  engine::Preferences::Instance().SetString(PrefKeys::PrefSpecialLevel, address);
}

// Loads on demand, unlike CurrentConfig. The pointer refers to the stored list, so do not hold it
// across a call that may replace the list.
const game::SpecialLevelConfig* SpecialLevelManager::SpecialLevelConfig() {
  InitLoadConfig();
  return CurrentConfig();
}

void SpecialLevelManager::SetSpecialLevelConfig(game::SpecialLevelConfig config) {
  _specialLevelConfig = std::move(config);
  // `config` has been moved from, so the text is made from the member.
  StorageTool::SaveFileToLocal(kRecordName, _specialLevelConfig->ToJson());
}

// Replaces the list in use only when the whole record parses. A missing, unreadable or refused
// file returns false and leaves the list as it was.
bool SpecialLevelManager::LoadPersitentConfig() {
  std::string text;
  if (!StorageTool::FileExtsts(kRecordName) || !StorageTool::LoadFileFromLocal(kRecordName, text)) return false;
  std::string error;
  auto stored = game::SpecialLevelConfig::Parse(text, &error);
  if (!stored) {
    GameLog::LogError(kTag, "record file refused: " + error);
    return false;
  }
  _specialLevelConfig = std::move(*stored);
  return true;
}

void SpecialLevelManager::InitLoadConfig() {
  if (_specialLevelConfig || _loadTried) return;
  // Set before the work, so a failed load is not repeated by every later SpecialLevelConfig call;
  // after that only a received list can fill the gap.
  _loadTried = true;
  game::SpecialLevelConfig stored;
  // Copied because the packaged list may replace the member below, while the stored one is still
  // needed if the package fails.
  if (LoadPersitentConfig()) stored = *_specialLevelConfig;
  // The first entry stands for the whole list: a stored list whose first level has no positive
  // unlock cost is not used as it is.
  const bool outOfDate = stored.pics.empty() || stored.pics.front().UnlockLevelDebris() <= 0;
  if (!outOfDate) {
    _specialLevelConfig = std::move(stored);
    return;
  }
  if (stored.pics.empty() || stored.pics.front().UnlockLevelDebris() == 0) {
    const std::string release = GameConfig::GetConfig<SpecialRemoteLevelConfig>()->release;
    // The address is recorded by the success action, so the preference changes only after the list
    // from it has been applied. The packaged list below serves until then.
    FetchConfigFromStorage(release, [release] { SetPrefSpecialLevel(release); }, nullptr);
  }
  try {
    engine::AssetCatalogue& catalogue = engine::AssetCatalogue::Default();
    auto asset = catalogue.Find(kPackagedKey) ? catalogue.LoadAsset<engine::TextAsset>(kPackagedKey) : nullptr;
    if (!asset) throw std::runtime_error("no packaged special level list " + std::string(kPackagedKey));
    std::string error;
    auto packaged = game::SpecialLevelConfig::Parse(asset->Text(), &error);
    if (!packaged) throw std::runtime_error("packaged special level list refused: " + error);
    // Not written to the record file: only a received list is.
    _specialLevelConfig = std::move(*packaged);
  } catch (const std::exception& e) {
    GameLog::LogError(kTag, e.what());
    FirebaseExtension::LogException(e);
    // A stored list judged out of date is still preferred to none when the packaged one cannot be
    // read.
    if (!stored.pics.empty()) _specialLevelConfig = std::move(stored);
  }
}

void SpecialLevelManager::FetchConfigFromStorage(const std::string& url, std::function<void()> successAction,
                                                 std::function<void()> failAction) {
  // Shared by two callbacks: the body check parses into it, and the success callback moves the
  // list out. A body that does not parse makes the check return false, so the list in use is not
  // touched.
  auto received = std::make_shared<game::SpecialLevelConfig>();
  RequestStorageConfig(
      url,
      [received](std::string_view body, std::string& error) {
        auto parsed = game::SpecialLevelConfig::Parse(body, &error);
        if (!parsed) return false;
        *received = std::move(*parsed);
        return true;
      },
      [received, successAction = std::move(successAction)] {
        // The answer can arrive after the manager is gone, and it must not bring a new one to
        // life.
        if (!HasInstance()) return;
        Instance().OnHotUpdateSuccessCallBack(std::move(*received));
        if (successAction) successAction();
      },
      [failAction = std::move(failAction)](const std::string& error) {
        if (failAction) failAction();
        GameLog::LogError("HotUpdate", "特殊关卡配置热更失败error:" + error);
      },
      false);
}

void SpecialLevelManager::OnHotUpdateSuccessCallBack(game::SpecialLevelConfig config) {
  SPOTDIFF_LOG_WARNING("HotUpdate", "special配置热更成功");
  // The count is taken before `config` is moved away below.
  const std::string count = std::to_string(config.LevelCount());
  Analytics::SetUserProperty("special_level_count", count);
  FirebaseExtension::SetCustomData("special_level_count", count);
  // Must come before the refresh, which reads the new list through CurrentConfig to add levels and
  // update the one being unlocked.
  SetSpecialLevelConfig(std::move(config));
  SpecialLocalData::Instance().RefreshSpecialData();
}

std::string SpecialLevelManager::GetLevelID(int level) {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  return list ? list->GetLevelID(level) : std::string();
}

std::optional<std::string> SpecialLevelManager::GetStorageLinkUrl(int level) {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(level) : nullptr;
  if (!pic) return std::nullopt;
  return pic->GetStorageLinkUrl();
}

// Searches by id in list order; if an id occurs twice, the first entry answers.
std::optional<std::string> SpecialLevelManager::GetStorageLinkUrl(const std::string& pictureId) {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  if (!list) return std::nullopt;
  for (const auto& pic : list->pics)
    if (pic.id == pictureId) return pic.GetStorageLinkUrl();
  return std::nullopt;
}

std::optional<std::string> SpecialLevelManager::GetThumbnailLinkUrl(int level, bool isHigh) {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  const SpecialPicConfig* pic = list ? list->GetSpecialPicConfig(level) : nullptr;
  if (!pic) return std::nullopt;
  return pic->GetThumbnailLinkUrl(isHigh);
}

std::shared_ptr<SpecialLevelAsset> SpecialLevelManager::GetOrCreatSpecialLevelAsset(const std::string& pictureId,
                                                                                   int levelIndex) {
  if (pictureId.empty()) return nullptr;
  return std::make_shared<SpecialLevelAsset>(pictureId, levelIndex);
}

void SpecialLevelManager::LoadLevel(const SpecialPicConfig* picConfig, int levelIndex, LoadedAction successCallBack) {
  // Stored before the checks, so each call replaces the callback of the load before it. On the
  // early returns the new callback is kept but not run.
  _successCallBack = std::move(successCallBack);
  IsUnlockView2Level = false;
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  if (!list) {
    CatalogueHooks::ShowTip(ILTranslate::Translate(ILConsts::TipNoMainLevelConfig));
    return;
  }
  // An index outside the list has no picture of its own to load.
  if (levelIndex < 0 || levelIndex >= list->LevelCount()) {
    CatalogueHooks::ShowTip(ILTranslate::Translate(ILConsts::TipNoMoreLevel));
    return;
  }
  LoadLevelAsset(picConfig, levelIndex);
}

void SpecialLevelManager::LoadLevelAsset(const SpecialPicConfig* picConfig, int levelIndex) {
  std::shared_ptr<SpecialLevelAsset> asset =
      picConfig ? GetOrCreatSpecialLevelAsset(picConfig->id, levelIndex) : nullptr;
  if (!asset) return;
  _curLevelIndex = levelIndex;
  // A picture already on disk needs neither the loading screen nor the event.
  if (asset->IsABAssetExists()) {
    LoadAssetData(asset);
    return;
  }
  // Listening starts before the download is queued, so its completion event finds a listener.
  AddDownloadLevelEvent();
  asset->DownSpecialABAsset(nullptr, true, false);
  // Keeps the asset alive during the download and tells the event handler which picture is
  // awaited.
  _curLevelAsset = asset;
  // Taken after queueing, when the task has been set. The weak pointer lets the screen ask for
  // progress without keeping the task alive; a task that is gone shows 0.
  std::weak_ptr<DownLoadTask> task = asset->abDownLoadTask;
  CatalogueHooks::ShowLoading(
      LoadingScreenRequest{LevelType::Special, "SpecialLevel", GetLevelID(levelIndex),
                           "SpecialLevel-" + std::to_string(levelIndex),
                           [task] {
                             auto shown = task.lock();
                             return shown ? shown->DownloadProgress() : 0.0f;
                           }},
      [](ViewBase* view) { SpecialLevelManager::Instance()._loadingView = engine::Ref<ViewBase>(view); },
      [] {
        // The screen can close after the manager is gone. Otherwise closing it also ends the
        // listening, so a picture that lands later no longer starts the level.
        if (!HasInstance()) return;
        SpecialLevelManager::Instance()._loadingView = {};
        SpecialLevelManager::Instance().RemoveDownloadLevelEvent();
      });
}

void SpecialLevelManager::OnAssetDownloadSuccessEvent(const EventABAssetDownloadComplete& e) {
  // Pre-downloaded bundles raise the same event, so only the awaited picture may pass. Ids are
  // compared, not pointers, because a new asset object is made for every request.
  if (!_curLevelAsset || !e.LevelAsset || e.LevelAsset->PictureId() != _curLevelAsset->PictureId()) return;
  LoadAssetData(_curLevelAsset);
}

void SpecialLevelManager::LoadAssetData(const std::shared_ptr<SpecialLevelAsset>& asset) {
  asset->LoadAsset();
  if (!asset->IsAssetLoadComplete()) return;
  // The member is emptied before CloseSelf, so whatever closing sets off already sees no open
  // loading view.
  if (engine::Ref<ViewBase> view = std::exchange(_loadingView, {})) view->CloseSelf();
  if (_successCallBack) _successCallBack(asset);
  // Runs after the callback, so the level being opened does not wait for this search.
  CacheSpecialNextPicture(asset->Level());
}

void SpecialLevelManager::AddDownloadLevelEvent() {
  // One subscription serves repeated loads; a second listener would handle the same landing twice.
  if (_listening) return;
  _listening = true;
  EventMgr::Instance().AddListener(
      EventDelegate<EventABAssetDownloadComplete>(this, &SpecialLevelManager::OnAssetDownloadSuccessEvent));
}

void SpecialLevelManager::RemoveDownloadLevelEvent() {
  if (!_listening) return;
  _listening = false;
  // At shutdown the event manager may go before this object, whose destructor also comes here.
  if (!EventMgr::HasInstance()) return;
  // The listener is found by an equal delegate, so object, method and event type must match those
  // in AddDownloadLevelEvent.
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventABAssetDownloadComplete>(this, &SpecialLevelManager::OnAssetDownloadSuccessEvent));
}

// Bundle and thumbnail are checked separately, so a picture with one of them on disk fetches just
// the other. A null picture is ignored, which lets callers pass an index the list does not have.
void SpecialLevelManager::CacheSpecialPicture(const SpecialPicConfig* picConfig, int levelIndex, bool addToFirst) {
  if (!picConfig) return;
  std::shared_ptr<SpecialLevelAsset> asset = GetOrCreatSpecialLevelAsset(picConfig->id, levelIndex);
  if (!asset) return;
  if (!asset->IsABAssetExists()) asset->DownSpecialABAsset(nullptr, addToFirst, true);
  if (!asset->IsThumbnailAssetExists()) asset->DownloadSpecialThumbnail(nullptr, addToFirst, true);
}

// Queues at most two pictures: the first open level and the first level not yet unlocked, where
// the walk ends. For Finish, Play, Play, Unlocking, Lock it queues levels 1 and 3.
void SpecialLevelManager::CacheSpecialFirstPlayPicture() {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  if (!list) return;
  bool playCached = false;
  for (const PlayerSpecialLevelData& entry : SpecialLocalData::Instance().SpecialLevelDatas()) {
    const ESpecialLevelState state = entry.SpecialLevelState;
    if (IsLater(state)) {
      if (playCached) continue;
      playCached = true;
      CacheSpecialPicture(list->GetSpecialPicConfig(entry.Index), entry.Index, true);
    } else if (state == ESpecialLevelState::Lock || state == ESpecialLevelState::Unlocking) {
      CacheSpecialPicture(list->GetSpecialPicConfig(entry.Index), entry.Index, true);
      return;
    }
  }
}

// Queues one picture at most, by three searches in turn: open levels after this one up to the
// first locked one, open levels from the start up to two before it, then levels whose chest is
// still to be taken. For level 5 of 8 these cover 6 to 7, 0 to 3 and 0 to 4.
void SpecialLevelManager::CacheSpecialNextPicture(int levelIndex) {
  const game::SpecialLevelConfig* list = SpecialLevelConfig();
  if (!list) return;
  SpecialLocalData& progress = SpecialLocalData::Instance();
  const int count = static_cast<int>(progress.SpecialLevelDatas().size());
  // `position` must be inside the progress, since the entry is used unchecked; the loops keep it
  // below `count`. The list may be shorter than the progress, and then the null picture is
  // ignored.
  auto cache = [&](int position) {
    PlayerSpecialLevelData* entry = progress.GetSpecialLevelData(position);
    CacheSpecialPicture(list->GetSpecialPicConfig(entry->Index), entry->Index, true);
  };
  for (int i = levelIndex + 1; i < count; ++i) {
    const ESpecialLevelState state = progress.GetSpecialLevelData(i)->SpecialLevelState;
    if (IsLater(state)) {
      cache(i);
      return;
    }
    if (state == ESpecialLevelState::Lock) break;
  }
  if (levelIndex >= 2) {
    for (int i = 0; i <= levelIndex - 2 && i < count; ++i) {
      PlayerSpecialLevelData* entry = progress.GetSpecialLevelData(i);
      if (IsLater(entry->SpecialLevelState)) {
        // Changes the progress in memory only; the next save of the progress writes it.
        entry->SpecialLevelState = ESpecialLevelState::PlayedButNotFinish;
        cache(i);
        return;
      }
    }
  }
  if (levelIndex >= 1) {
    for (int i = 0; i <= levelIndex - 1 && i < count; ++i) {
      const ESpecialLevelState state = progress.GetSpecialLevelData(i)->SpecialLevelState;
      if (state == ESpecialLevelState::FinishButNotGetChest) {
        cache(i);
        return;
      }
      if (state == ESpecialLevelState::Lock) return;
    }
  }
}

}  // namespace game
