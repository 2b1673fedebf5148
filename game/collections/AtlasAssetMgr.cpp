/*
 * Caches collection and picture assets and runs the opening of a picture. LoadAtlasPictureAsset
 * goes straight to LoadPictureLevelAsset when the bundle is on disk; otherwise it listens for the
 * download event, requests the file and shows the loading screen, and the event leads to the same
 * method. The consumer, the awaited asset, the screen and the listening flag are single members,
 * so they describe one opening at a time. Closing the loading screen ends the listening, and with
 * it the opening.
 */
#include "game/collections/AtlasAssetMgr.h"

#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/TipView.h"

namespace game {

namespace {

constexpr const char* kTag = "AtlasAssetMgr";
constexpr const char* kLevelType = "AtlasLevel";

}  // namespace

// The event delegate holds a plain pointer to this object, so it must be removed before the object
// goes.
AtlasAssetMgr::~AtlasAssetMgr() { RemoveDownloadLevelEvent(); }

bool AtlasAssetMgr::IsLoadingViewOpen() const { return static_cast<bool>(_loadingView); }

std::shared_ptr<AtlasItemAsset> AtlasAssetMgr::GetOrCreatAtlasItemAsset(const AtlasItemConfig* atlasItemConfig) {
  if (!atlasItemConfig || atlasItemConfig->id.empty()) return nullptr;
  // The cache is searched by id alone: a later config with the same id gets the asset made from
  // the first one. Ids are checked before they are stored, so a hit needs no second check.
  if (auto it = _allAtlasItemAsset.find(atlasItemConfig->id); it != _allAtlasItemAsset.end()) return it->second;
  if (!content::IsSafeContentName(atlasItemConfig->id)) {
    GameLog::LogError(kTag, "refused collection id '" + atlasItemConfig->id + "': no files");
    return nullptr;
  }
  auto asset = std::make_shared<AtlasItemAsset>(*atlasItemConfig);
  _allAtlasItemAsset.emplace(atlasItemConfig->id, asset);
  return asset;
}

std::shared_ptr<AtlasPictureAsset> AtlasAssetMgr::GetOrCreateAtlasPictureAsset(const std::string& atlasID,
                                                                              int levelIndex, const AtlasPic* atlasPic) {
  if (!atlasPic || atlasPic->id.empty()) return nullptr;
  auto key = std::make_pair(atlasID, atlasPic->id);
  auto it = _allCacheAtlasLevelAssetDict.find(key);
  if (it != _allCacheAtlasLevelAssetDict.end() && it->second->IsMadeFor(*atlasPic)) return it->second;
  const std::string generation = LevelAsset::GetGenerationCode(atlasPic->GetStorageLinkUrl());
  // An empty generation is accepted, but a non-empty one must pass the same name check as the ids.
  if (!content::IsSafeContentName(atlasID) || !content::IsSafeContentName(atlasPic->id) ||
      (!generation.empty() && !content::IsSafeContentName(generation))) {
    GameLog::LogError(kTag, "refused picture '" + atlasPic->id + "' (generation '" + generation + "') of collection '" +
                                atlasID + "': no files");
    return nullptr;
  }
  auto asset = std::make_shared<AtlasPictureAsset>(atlasID, levelIndex, *atlasPic);
  // Assigned rather than emplaced: the key may still hold an asset made for older addresses, which
  // emplace would keep. Holders of the old asset keep it alive through their own pointers.
  _allCacheAtlasLevelAssetDict[std::move(key)] = asset;
  return asset;
}

void AtlasAssetMgr::LoadAtlasPictureAsset(const std::string& atlasID, int levelIndex, const AtlasPic* atlasPic,
                                          LoadedAction successCallback) {
  std::shared_ptr<AtlasPictureAsset> asset = GetOrCreateAtlasPictureAsset(atlasID, levelIndex, atlasPic);
  // A refused picture ends here, before the stored consumer is replaced, and successCallback is
  // not called.
  if (!asset) return;
  _successCallBack = std::move(successCallback);
  if (asset->IsABAssetExists()) {
    LoadPictureLevelAsset(asset);
    return;
  }
  AddDownloadLevelEvent();
  asset->DownAtlasABAsset(nullptr, true, false);
  _curLevelAsset = asset;
  ViewMgr* views = ViewMgr::Instance();
  // Without a view manager the download still goes on, and its event opens the picture with no
  // loading screen.
  if (!views) return;
  const std::string pictureId = asset->PictureId();
  const std::string levelName = std::string(kLevelType) + "-" + std::to_string(levelIndex);
  // Weak pointers, so the loading screen's callbacks do not prolong the life of the task or the
  // asset; once the task is gone, the progress reads 0.
  std::weak_ptr<DownLoadTask> task = asset->abDownLoadTask;
  std::weak_ptr<AtlasPictureAsset> awaited = asset;
  views->ShowView<LoadingView>(
      [pictureId, levelName, task, awaited](LoadingView* view) {
        if (!view) return;
        // The screen loads asynchronously: the picture may have arrived, or another been opened.
        AtlasAssetMgr& self = AtlasAssetMgr::Instance();
        if (!self._listening || self._curLevelAsset != awaited.lock()) {
          view->CloseSelf();
          return;
        }
        view->SetData(kLevelType, pictureId, levelName);
        view->SetProgressSource([task] {
          auto shown = task.lock();
          return shown ? shown->DownloadProgress() : 0.0f;
        });
        AtlasAssetMgr::Instance()._loadingView = engine::Ref<LoadingView>(view);
      },
      [] {
        // The screen may close during shutdown, when asking for the instance could create the
        // manager anew. Otherwise, closing it stops the listening, so a download that ends later
        // no longer opens the picture.
        if (!HasInstance()) return;
        AtlasAssetMgr::Instance()._loadingView = {};
        AtlasAssetMgr::Instance().RemoveDownloadLevelEvent();
      },
      LoadingViewArgs{LevelType::Collection});
}

void AtlasAssetMgr::OnAssetDownloadSuccessEvent(const EventABAssetDownloadComplete& e) {
  // The same bundle file: pictures are kept per collection, so an id alone could be another's.
  if (!_curLevelAsset || !e.LevelAsset || e.LevelAsset->LocalABPath() != _curLevelAsset->LocalABPath()) return;
  LoadPictureLevelAsset(_curLevelAsset);
}

void AtlasAssetMgr::LoadPictureLevelAsset(const std::shared_ptr<AtlasPictureAsset>& atlasPictureAsset) {
  // The result is tested right after this call, so this path counts on LoadAsset having finished
  // when it returns.
  atlasPictureAsset->LoadAsset();
  // Taken out of the member before closing, because the screen's close callback clears that same
  // member.
  engine::Ref<LoadingView> view = std::exchange(_loadingView, {});
  if (!atlasPictureAsset->IsAssetLoadComplete()) {
    // The load deleted the file; waiting for the loading screen's time-out would gain nothing.
    if (view) view->CloseSelf();
    RemoveDownloadLevelEvent();
    if (ViewMgr::Instance())
      TipUtil::ShowTip(ILTranslate::Translate(NetworkUtil::IsNetAvaliable() ? ILConsts::TipInternetTimeOut
                                                                             : ILConsts::TipNoInternet));
    return;
  }
  if (view) view->CloseSelf();
  RemoveDownloadLevelEvent();
  // Reached only after a complete load, with the screen told to close and the listener removed; a
  // failed load has returned above with a tip instead.
  if (_successCallBack) _successCallBack(atlasPictureAsset);
}

void AtlasAssetMgr::AddDownloadLevelEvent() {
  // The flag keeps one registration however many openings follow each other, and lets the removal
  // below be called repeatedly, as the close callback and the load path both do.
  if (_listening) return;
  _listening = true;
  EventMgr::Instance().AddListener(
      EventDelegate<EventABAssetDownloadComplete>(this, &AtlasAssetMgr::OnAssetDownloadSuccessEvent));
}

void AtlasAssetMgr::RemoveDownloadLevelEvent() {
  if (!_listening) return;
  _listening = false;
  // The event manager may already be gone at shutdown; the flag is cleared by then, and there is
  // nothing left to unregister from.
  if (!EventMgr::HasInstance()) return;
  EventMgr::Instance().RemoveListener(
      EventDelegate<EventABAssetDownloadComplete>(this, &AtlasAssetMgr::OnAssetDownloadSuccessEvent));
}

}  // namespace game
