/*
 * Ties a cell of the special list to the player's progress. InitItem takes the picture and hands
 * over to the shared filling, which calls back here for the asset, the state and the marks. The
 * state is derived from the progress entry once the thumbnail is in, and it decides both what is
 * drawn and what a tap does. Locked cells show a tip, while playable ones load the level and close
 * the catalogue's views through a callback.
 */
#include "game/catalogue/views/SpecialLevelItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/CatalogueHooks.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/views/SpecialList.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UIEffect.h"
#include "game/foundation/ViewMgr.h"

namespace game {

// Play and PlayedButNotFinish look the same in the list. A state of None falls to Download, for
// which no mark is drawn and a tap only clicks.
ELevelItemState ItemStateOf(ESpecialLevelState state) {
  switch (state) {
    case ESpecialLevelState::Lock: return ELevelItemState::Lock;
    case ESpecialLevelState::PlayedButNotFinish:
    case ESpecialLevelState::Play: return ELevelItemState::NoFinishShow;
    case ESpecialLevelState::Finish: return ELevelItemState::FinishShow;
    case ESpecialLevelState::FinishButNotGetChest: return ELevelItemState::FinishButNotGetChest;
    case ESpecialLevelState::Unlocking: return ELevelItemState::Unlocking;
    default: return ELevelItemState::Download;
  }
}

void SpecialLevelItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("itemBtn", &SpecialLevelItem::itemBtn)
      .Field("thumbnail", &SpecialLevelItem::thumbnail)
      .Field("rotateSelfCanvasGroup", &SpecialLevelItem::rotateSelfCanvasGroup)
      .Field("lockImage", &SpecialLevelItem::lockImage)
      .Field("lockImageCanvasGroup", &SpecialLevelItem::lockImageCanvasGroup)
      .Field("unlockingImageCanvasGroup", &SpecialLevelItem::unlockingImageCanvasGroup)
      .Field("debrisSchedule", &SpecialLevelItem::debrisSchedule)
      .Field("adImage", &SpecialLevelItem::adImage)
      .Field("playImageCanvasGroup", &SpecialLevelItem::playImageCanvasGroup)
      .Field("itemCanvasGroup", &SpecialLevelItem::itemCanvasGroup)
      .Field("checkBg", &SpecialLevelItem::checkBg)
      .Field("rewardBg", &SpecialLevelItem::rewardBg)
      .Field("indexBg", &SpecialLevelItem::indexBg)
      .Field("indexText", &SpecialLevelItem::indexText)
      .Field("uiEffect", &SpecialLevelItem::uiEffect);
}
SPOTDIFF_COMPONENT(SpecialLevelItem, "SpecialLevelItem");

void SpecialLevelItem::InitItem(int levelIndex, const SpecialPicConfig& levelConfig,
                                const SpecialLevelConfig* specialLevelConfig, SpecialList* specialList) {
  // These are set before Fill because it asks for the thumbnail straight away, and
  // PictureThumbnail reads the id from `_levelConfig`.
  _levelConfig = levelConfig;
  _specialLevelConfig = specialLevelConfig;
  _specialList = engine::Ref<SpecialList>(specialList);
  Fill(levelIndex, SpecialLevelConfig::GetLevelIndexStr(levelIndex));
}

void SpecialLevelItem::ClearOwnMarks() {
  ShowGroup(lockImageCanvasGroup.Get(), false);
  ShowGroup(unlockingImageCanvasGroup.Get(), false);
  if (UIEffect* effect = uiEffect.Get()) effect->SetEffect(false);
}

PictureListItem::Thumbnail SpecialLevelItem::PictureThumbnail() {
  std::shared_ptr<SpecialLevelAsset> asset =
      SpecialLevelManager::Instance().GetOrCreatSpecialLevelAsset(_levelConfig.id, _levelIndex);
  // An empty Thumbnail has `exists` false, so SetThumbnail stops there with the loading mark still
  // up.
  if (!asset) return {};
  // Being on disk or already in memory is enough to load. Both functions hold the asset by shared
  // pointer, so it lives as long as either of them does.
  return {true, asset->IsThumbnailAssetExists() || asset->IsThumbnailAssetLoaded(),
          [asset](std::function<void(std::shared_ptr<engine::Texture>)> loaded) { asset->LoadThumbnail(loaded); },
          [asset](std::function<void()> landed) { asset->DownloadSpecialThumbnail(std::move(landed), false, false); }};
}

// With no entry for the level the state is left alone; after a thumbnail load that is Load, so the
// item shows its picture without a mark.
void SpecialLevelItem::SetItemState() {
  if (const PlayerSpecialLevelData* entry = SpecialLocalData::Instance().SpecialData.GetSpecialLevelData(_levelIndex))
    curItemState = ItemStateOf(entry->SpecialLevelState);
}

// Takes down only the loading mark and the effect before drawing. The other marks are expected to
// be down already, as Fill leaves them, so a cell whose state has changed needs filling again
// rather than just this call.
void SpecialLevelItem::RefreshItemView() {
  ShowGroup(rotateSelfCanvasGroup.Get(), false);
  UIEffect* effect = uiEffect.Get();
  if (effect) effect->SetEffect(false);
  switch (curItemState) {
    case ELevelItemState::Lock:
    case ELevelItemState::None:
    case ELevelItemState::WatchADShow:
      ShowGroup(lockImageCanvasGroup.Get(), true);
      // None and WatchADShow share the lock mark, but the effect is for a real Lock only.
      if (effect && curItemState == ELevelItemState::Lock) effect->SetEffect(true);
      break;
    case ELevelItemState::NoFinishShow: ShowGroup(playImageCanvasGroup.Get(), true); break;
    case ELevelItemState::FinishShow: ShowObject(checkBg.Get(), true); break;
    case ELevelItemState::FinishButNotGetChest: ShowObject(rewardBg.Get(), true); break;
    case ELevelItemState::Unlocking: {
      ShowGroup(unlockingImageCanvasGroup.Get(), true);
      if (effect) effect->SetEffect(true);
      SpecialLocalData& progress = SpecialLocalData::Instance();
      if (engine::Text* text = debrisSchedule.Get()) {
        // With 4 fragments held and a cost of 6 the text reads "4/6". The cost comes from
        // UnlockCost and not straight from the picture's own field.
        text->text = std::to_string(progress.ChestRecord().LevelDebris()) + "/" +
                     std::to_string(SpecialLocalData::UnlockCost(_levelConfig));
      }
      break;
    }
    case ELevelItemState::Download:
    case ELevelItemState::Load: break;
  }
}

void SpecialLevelItem::OpenLevel() {
  switch (curItemState) {
    case ELevelItemState::Lock:
    case ELevelItemState::Unlocking:
      PlayClick();
      if (SpecialList* list = _specialList.Get()) list->ShowSpecialItemTip(this);
      break;
    case ELevelItemState::NoFinishShow: {
      PlayerSpecialLevelData* entry = SpecialLocalData::Instance().SpecialData.GetSpecialLevelData(_levelIndex);
      // Leaves before the click sound, so a level without a progress entry does not react to the
      // tap at all.
      if (!entry) return;
      PlayClick();
      // Marks the level as started before it loads. `curItemState` needs no update, since the old
      // and the new state both map to NoFinishShow.
      entry->SpecialLevelState = ESpecialLevelState::PlayedButNotFinish;
      SpecialLocalData::Instance().DelaySaveData();
      LoadAndPlay();
      break;
    }
    case ELevelItemState::FinishShow:
    // Replaying a won level leaves its progress entry untouched here, so a chest not yet collected
    // stays due.
    case ELevelItemState::FinishButNotGetChest:
      PlayClick();
      LoadAndPlay();
      break;
    default: PlayClick(); break;
  }
}

// Neither callback captures the item, so they can run after its view has closed and the item is
// gone.
void SpecialLevelItem::LoadAndPlay() {
  SpecialLevelManager::Instance().LoadLevel(&_levelConfig, _levelIndex, [](std::shared_ptr<LevelAsset> asset) {
    CatalogueHooks::StartLevel(
        std::move(asset),
        [] {
          // Looked up when the callback runs, not when the level was tapped; without a view
          // manager none of the views below is closed.
          ViewMgr* views = ViewMgr::Instance();
          if (!views) return;
          CatalogueHooks::CloseCollections();
          views->TryCloseView<SpecialView>();
          CatalogueHooks::CloseHome();
        },
        false);
  });
}

}  // namespace game
