/*
 * Brings the player's current main level from bundle to play screen and prepares the one after it.
 * A load first tries the bundles on the device; if they are missing or do not load, it starts a
 * download, listens for the finished event and opens a loading screen. That event leads back to
 * the same load step, which closes the screen and runs the stored callback. Normal levels use one
 * picture and hard ones a stage of pictures, each with its own callback and listener, but both
 * share one loading view.
 */
#include "game/catalogue/MainLevelManager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/HardLevelRemoteConfig.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/ViewBase.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

namespace {

constexpr const char* kTag = "MainLevelManager";
constexpr int kPackagedLevels = 4;

int PlayerLevel() { return CatalogueHooks::PlayerLevel(); }

// Returns a copy of the level's first picture; a normal level plays just this one, while StageOf
// passes on the whole list.
std::optional<PicConfig> FirstPicture(int level) {
  auto pictures = DifferenceLibraryManager::Instance().GetLevelDatas(level);
  if (!pictures || pictures->empty()) return std::nullopt;
  return pictures->front();
}

std::shared_ptr<LevelAsset> MainAssetOf(int level) {
  std::optional<PicConfig> pic = FirstPicture(level);
  if (!pic || pic->id.empty()) return nullptr;
  auto* assets = LevelAssetManager::Instance();
  // The pointer is to the local copy and is good only for this call; the asset manager takes the
  // id and link from it and does not keep it.
  return assets ? assets->GetOrCreateMainPictureAsset(LevelType::Main, &*pic) : nullptr;
}

std::shared_ptr<HardLevelPictureAssets> StageOf(int level, LevelType levelType) {
  auto pictures = DifferenceLibraryManager::Instance().GetLevelDatas(level);
  if (!pictures || pictures->empty()) return nullptr;
  return HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&*pictures, levelType);
}

// Sends the error to the crash report without throwing, so callers must still return by
// themselves.
void ReportNoAsset() { FirebaseExtension::LogException(NullReferenceException("levelAsset is null")); }

bool IsBeyondMaxLevel(int level) { return level > kPackagedLevels && level > MainLevelManager::MaxLevel(); }

const char* LevelTypeName(LevelType type) { return type == LevelType::SuperHard ? "SuperHard" : "HardLevel"; }

}  // namespace

// Both listeners are bound to this object, so they must be gone before it is.
MainLevelManager::~MainLevelManager() {
  RemoveLoadLevelEvent();
  RemoveHardLoadEvent();
}

void MainLevelManager::InitConfig() {
  if (_initialized) return;
  // Set before the level test, so a first call at level 5 or above also rules out a later preload.
  _initialized = true;
  // The early levels read the packaged list first: start its load now and return. The asset loader
  // keeps the record for the packaged-level accessor; a failed load leaves that accessor its fallback.
  if (PlayerLevel() > kPackagedLevels) return;
  if (auto* assets = GameAssetManager::Instance()) {
    assets->LoadAssetAsync<PackageLevelConfig>(std::string(PackageLevelConfig::addressablePath),
                                               [](std::shared_ptr<PackageLevelConfig>) {});
  }
}

// The configured value can only raise the limit: 500 still gives 99999, and 120000 gives 120000.
int MainLevelManager::MaxLevel() { return std::max(GameConfig::GetConfig<LevelRemoteConfig>()->max_level, 99999); }

bool MainLevelManager::IsUserOutOfLevel() { return PlayerLevel() > MaxLevel(); }

// A kind that is neither hard nor super hard falls back to the main button, so an unknown kind
// still leaves the player one to press.
void MainLevelManager::ShowPlayButtons(engine::Component* main, engine::Component* hard, engine::Component* superHard,
                                       std::initializer_list<engine::Text*> captions) {
  const int kind = GameConfig::GetConfig<HardLevelRemoteConfig>()->GetLevelType(PlayerLevel());
  ViewWidgets::SetShown(main, kind != HardLevelRemoteConfig::kHard && kind != HardLevelRemoteConfig::kSuperHard);
  ViewWidgets::SetShown(hard, kind == HardLevelRemoteConfig::kHard);
  ViewWidgets::SetShown(superHard, kind == HardLevelRemoteConfig::kSuperHard);
  const std::string caption = PlayButtonCaption();
  for (engine::Text* text : captions) ViewWidgets::SetText(text, caption);
}

std::string MainLevelManager::PlayButtonCaption() {
  if (IsUserOutOfLevel()) return ILTranslate::Translate(ILConsts::Btn_ComeSoon);
  return ViewWidgets::WordAndNumber(ILTranslate::Translate(ILConsts::Level_Level), PlayerLevel());
}

void MainLevelManager::LoadLevel(LoadedAction callback) {
  // Stored before loading starts, because a bundle already on the device runs it before this call
  // returns. A second call replaces a callback that is still waiting.
  _successCallBack = std::move(callback);
  const int level = PlayerLevel();
  if (IsBeyondMaxLevel(level)) {
    CatalogueHooks::ShowTip(ILTranslate::Translate(ILConsts::TipNoMoreLevel));
  } else {
    LoadMainLevelAsset(level);
  }
  CacheLoadNextLevel();
}

void MainLevelManager::LoadMainLevelAsset(int level) {
  std::shared_ptr<LevelAsset> asset = MainAssetOf(level);
  if (!asset) {
    ReportNoAsset();
    return;
  }
  // A bundle on the device that does not load is deleted by that load: it is fetched again behind
  // the loading screen, whose time-out tells the player when the fetch fails too. Only a packaged
  // bundle stays present after a failed load, and fetching cannot mend it.
  if (asset->IsAssetExit() && (LoadAssetData(asset) || asset->IsAssetExit())) return;
  // The lambda holds no asset: it only raises the event, and the listener looks the asset up
  // again.
  asset->abAction = [](bool) { EventMgr::Instance().Raise(EventLevelLoadSuccess(LevelType::Main)); };
  asset->DownloadABCoroutine();
  AddLoadLevelEvent();
  // The loading screen polls through a weak pointer, so it does not keep a dropped asset alive and
  // reads 0 once it is gone.
  std::weak_ptr<LevelAsset> watched = asset;
  OpenLoadingView(
      LevelType::Main, asset->PictureId(), level,
      [watched] {
        auto shown = watched.lock();
        return shown ? shown->DownloadProgress() : 0.0f;
      },
      [] { MainLevelManager::Instance().RemoveLoadLevelEvent(); });
}

// The event carries only a level type, so the asset is found again from the player's level; the
// asset manager returns the cached one for that id.
void MainLevelManager::OnLevelLoadSuccessEvent(const EventLevelLoadSuccess& e) {
  if (e.LoadLevelType != LevelType::Main) return;
  std::shared_ptr<LevelAsset> asset = MainAssetOf(PlayerLevel());
  if (!asset) {
    GameLog::LogError(kTag, "获取当前关卡LevelAsset is null");
    return;
  }
  LoadAssetData(asset);
}

// Loads synchronously and reports whether the bundle is in memory. On false, neither the loading
// view nor the callback is touched, so the caller can go on to download. On true, the view is told
// to close before the callback receives the asset.
bool MainLevelManager::LoadAssetData(const std::shared_ptr<LevelAsset>& asset) {
  asset->LoadAsset();
  if (!asset->IsAssetLoadComplete()) return false;
  CloseLoadingView();
  if (_successCallBack) _successCallBack(asset);
  SpecialLevelManager::Instance().CacheSpecialFirstPlayPicture();
  return true;
}

// Same course as LoadLevel, with a callback of its own that receives the whole stage.
void MainLevelManager::LoadHardLevel(LevelType levelType, HardLoadedAction callback) {
  _hardSuccessCallBack = std::move(callback);
  const int level = PlayerLevel();
  if (IsBeyondMaxLevel(level)) {
    CatalogueHooks::ShowTip(ILTranslate::Translate(ILConsts::TipNoMoreLevel));
  } else {
    LoadMainHardLevelAsset(level, levelType);
  }
  CacheLoadNextLevel();
}

void MainLevelManager::LoadMainHardLevelAsset(int level, LevelType levelType) {
  std::shared_ptr<HardLevelPictureAssets> stage = StageOf(level, levelType);
  if (!stage) {
    ReportNoAsset();
    return;
  }
  // As for a normal level: pictures whose bundles did not load are gone and are fetched again.
  if (stage->IsAllAssetExists() && (LoadHardAssetData(stage, levelType) || stage->IsAllAssetExists())) return;
  stage->DownloadAB(nullptr, levelType, true);
  AddHardLoadEvent();
  std::weak_ptr<HardLevelPictureAssets> watched = stage;
  // The loading screen takes a single picture id, so the stage's first one stands for all; an
  // empty stage gives an empty id.
  const std::string firstId = stage->HardLevelLegth() > 0 ? stage->GetPictureAsset(0)->PictureId() : std::string();
  OpenLoadingView(
      levelType, firstId, level,
      [watched] {
        auto shown = watched.lock();
        // An empty stage would otherwise divide by zero below.
        if (!shown || shown->HardLevelLegth() == 0) return 0.0f;
        float sum = 0;
        for (const auto& picture : shown->HardLevelPictureAssetsArr()) {
          // A picture already on the device may have no download to report, so it counts as done.
          // With three pictures, one present, one half fetched and one not begun, the bar shows (1
          // + 0.5 + 0) / 3 = 0.5.
          sum += picture->IsAssetExit() ? 1.0f : picture->DownloadProgress();
        }
        return sum / static_cast<float>(shown->HardLevelLegth());
      },
      [] { MainLevelManager::Instance().RemoveHardLoadEvent(); });
}

// The event's play type picks the stage's kind, so one listener serves both hard kinds.
void MainLevelManager::OnHardLevelLoadSuccessEvent(const EventHardLevelPictureDownloaded& e) {
  if (e.playType != LevelType::Hard && e.playType != LevelType::SuperHard) return;
  std::shared_ptr<HardLevelPictureAssets> stage = StageOf(PlayerLevel(), e.playType);
  if (!stage) {
    const std::string message = std::string("获取当前") + LevelTypeName(e.playType) + "关卡LevelAsset is null";
    GameLog::LogError(kTag, message);
    FirebaseExtension::LogException(NullReferenceException(message));
    return;
  }
  LoadHardAssetData(stage, e.playType);
}

// Succeeds only when every picture of the stage is loaded; a single one missing leaves the view
// and the callback waiting.
bool MainLevelManager::LoadHardAssetData(const std::shared_ptr<HardLevelPictureAssets>& stage, LevelType levelType) {
  HardLevelAssetMgr::Instance().LoadHardLevelPictureLevelAsset(stage, levelType, nullptr);
  if (!stage->IsAllAssetLoaded()) return false;
  CloseLoadingView();
  if (_hardSuccessCallBack) _hardSuccessCallBack(stage);
  SpecialLevelManager::Instance().CacheSpecialFirstPlayPicture();
  return true;
}

// Works one level ahead without a loading screen or callback: a player at level 12 gets level 13
// prepared. Bundles on the device are loaded into memory now, others are only downloaded.
void MainLevelManager::CacheLoadNextLevel() {
  const int next = PlayerLevel() + 1;
  const int kind = GameConfig::GetConfig<HardLevelRemoteConfig>()->GetLevelType(next);
  if (kind == HardLevelRemoteConfig::kHard || kind == HardLevelRemoteConfig::kSuperHard) {
    const LevelType type = kind == HardLevelRemoteConfig::kHard ? LevelType::Hard : LevelType::SuperHard;
    std::shared_ptr<HardLevelPictureAssets> stage = StageOf(next, type);
    if (!stage) {
      ReportNoAsset();
      return;
    }
    if (stage->IsAllAssetExists()) {
      HardLevelAssetMgr::Instance().LoadHardLevelPictureLevelAsset(stage, type, nullptr);
    } else {
      stage->DownloadAB(nullptr, type, false);
    }
    return;
  }
  std::shared_ptr<LevelAsset> asset = MainAssetOf(next);
  if (!asset) return;
  if (asset->IsAssetExit()) {
    asset->LoadAsset();
  } else {
    // Marked as ahead, since nobody waits for it yet. If the player reaches the level while it
    // runs, LoadMainLevelAsset joins the same request with a call that is not ahead.
    asset->DownloadABCoroutine(true);
  }
}

// Hard stages also come through here, so their label has the same form: level 12 gives "Main-12".
// The view is remembered when the screen hands it over and forgotten when it closes, before
// `onClosed` removes the listener.
void MainLevelManager::OpenLoadingView(LevelType levelType, std::string pictureId, int level,
                                       std::function<float()> progress, std::function<void()> onClosed) {
  CatalogueHooks::ShowLoading(
      LoadingScreenRequest{levelType, "Main", std::move(pictureId), "Main-" + std::to_string(level), std::move(progress)},
      [](ViewBase* view) { MainLevelManager::Instance()._loadingView = engine::Ref<ViewBase>(view); },
      [onClosed = std::move(onClosed)] {
        MainLevelManager::Instance()._loadingView = {};
        if (onClosed) onClosed();
      });
}

void MainLevelManager::CloseLoadingView() {
  // The member is emptied before CloseSelf, so code that runs during the close finds no view to
  // close again. With no screen open, as when the bundle loaded straight away, nothing happens.
  engine::Ref<ViewBase> view = std::exchange(_loadingView, {});
  if (view) view->CloseSelf();
}

void MainLevelManager::AddLoadLevelEvent() {
  EventMgr::Instance().AddListener(EventDelegate<EventLevelLoadSuccess>(this, &MainLevelManager::OnLevelLoadSuccessEvent));
}

// Names the same object and method as AddLoadLevelEvent, so the two must change together.
void MainLevelManager::RemoveLoadLevelEvent() {
  // The destructor comes through here too, and at shutdown the event manager may already be gone.
  if (!EventMgr::HasInstance()) return;
  EventMgr::Instance().RemoveListener(EventDelegate<EventLevelLoadSuccess>(this, &MainLevelManager::OnLevelLoadSuccessEvent));
}

void MainLevelManager::AddHardLoadEvent() {
  EventMgr::Instance().AddListener(
      EventDelegate<EventHardLevelPictureDownloaded>(this, &MainLevelManager::OnHardLevelLoadSuccessEvent));
}

// Counterpart of AddHardLoadEvent, run when the hard loading screen closes and from the
// destructor.
void MainLevelManager::RemoveHardLoadEvent() {
  if (!EventMgr::HasInstance()) return;
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventHardLevelPictureDownloaded>(this, &MainLevelManager::OnHardLevelLoadSuccessEvent));
}

}  // namespace game
