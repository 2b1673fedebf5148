/*
 * Binds one slot of the picture grid to a level of a collection and starts that level on a tap.
 * InitItem stores the picture and calls the base's Fill, while the overrides supply the thumbnail
 * source, the state and the marks. Progress is looked up in AtlasLocalData by collection id and
 * level index when needed, not kept in the slot. OpenLevel notes that an unfinished level was
 * entered, then LoadLevelAsset hands the picture to LevelManager.
 */
#include "game/collections/views/AtlasLevelItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasLevelList.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/collections/views/AtlasView.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/progression/views/MainView.h"

namespace game {

namespace {

// Gives null when the collection has no progress record, so callers test the result before use.
AtlasLevelPlayerData* LevelRecord(const std::string& atlasID, int levelIndex) {
  AtlasItemPlayerData* record = AtlasLocalData::Instance().GetAtlasItemPlayerData(atlasID, nullptr);
  return record ? record->GetPlayerLevelData(levelIndex) : nullptr;
}

}  // namespace

// Both unfinished states share one look: a level that was opened and left goes from Play to
// PlayedButNotFinish and still shows as playable. States not named here become Download, which
// OpenLevel ignores.
ELevelItemState AtlasSlotStateOf(ESpecialLevelState state) {
  switch (state) {
    case ESpecialLevelState::PlayedButNotFinish:
    case ESpecialLevelState::Play: return ELevelItemState::NoFinishShow;
    case ESpecialLevelState::Finish: return ELevelItemState::FinishShow;
    case ESpecialLevelState::FinishButNotGetChest: return ELevelItemState::FinishButNotGetChest;
    default: return ELevelItemState::Download;
  }
}

void AtlasLevelItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("itemBtn", &AtlasLevelItem::itemBtn)
      .Field("thumbnail", &AtlasLevelItem::thumbnail)
      .Field("rotateSelfCanvasGroup", &AtlasLevelItem::rotateSelfCanvasGroup)
      .Field("playImageCanvasGroup", &AtlasLevelItem::playImageCanvasGroup)
      .Field("itemCanvasGroup", &AtlasLevelItem::itemCanvasGroup)
      .Field("checkBg", &AtlasLevelItem::checkBg)
      .Field("rewardBg", &AtlasLevelItem::rewardBg)
      .Field("indexBg", &AtlasLevelItem::indexBg)
      .Field("indexText", &AtlasLevelItem::indexText);
}
SPOTDIFF_COMPONENT(AtlasLevelItem, "AtlasLevelItem");

std::string AtlasLevelItem::AtlasID() const { return _atlasLevelConfig ? _atlasLevelConfig->id : std::string(); }

void AtlasLevelItem::InitItem(int levelIndex, const AtlasPic& atlasPic, const AtlasLevelConfig* atlasLevelConfig,
                              AtlasLevelList* atlasLevelList) {
  _atlasPic = atlasPic;
  // Borrowed: the AtlasLevelList holds the shared pointer that keeps the collection alive.
  _atlasLevelConfig = atlasLevelConfig;
  _atlasLevelList = engine::Ref<AtlasLevelList>(atlasLevelList);
  Fill(levelIndex, std::to_string(levelIndex + 1));
  CachePictureAsset();
}

// An empty result tells the base that there is no asset. Otherwise the two functions capture the
// shared pointer by value, which keeps the asset alive for as long as the base holds them.
PictureListItem::Thumbnail AtlasLevelItem::PictureThumbnail() {
  std::shared_ptr<AtlasPictureAsset> asset =
      AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset(AtlasID(), _levelIndex, &_atlasPic);
  if (!asset) return {};
  return {true, asset->IsThumbnailAssetExists() || asset->IsThumbnailAssetLoaded(),
          [asset](std::function<void(std::shared_ptr<engine::Texture>)> loaded) { asset->LoadThumbnail(loaded); },
          [asset](std::function<void()> landed) { asset->DownloadThumbnail(std::move(landed), false, false); }};
}

void AtlasLevelItem::CachePictureAsset() {
  std::shared_ptr<AtlasPictureAsset> asset =
      AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset(AtlasID(), _levelIndex, &_atlasPic);
  // No callback is passed because nothing waits for this download; LoadLevelAsset asks for the
  // picture again on the tap.
  if (asset && !asset->IsABAssetExists()) asset->DownAtlasABAsset(nullptr, false, false);
}

void AtlasLevelItem::SetItemState() {
  if (const AtlasLevelPlayerData* level = LevelRecord(AtlasID(), _levelIndex))
    curItemState = AtlasSlotStateOf(level->atlasLevelState);
}

// Each mark tests a different state, so at most one shows, and in Download none does.
void AtlasLevelItem::RefreshItemView() {
  ShowGroup(rotateSelfCanvasGroup.Get(), false);
  ShowGroup(playImageCanvasGroup.Get(), curItemState == ELevelItemState::NoFinishShow);
  ShowObject(checkBg.Get(), curItemState == ELevelItemState::FinishShow);
  ShowObject(rewardBg.Get(), curItemState == ELevelItemState::FinishButNotGetChest);
}

void AtlasLevelItem::OpenLevel() {
  switch (curItemState) {
    case ELevelItemState::FinishShow:
    case ELevelItemState::FinishButNotGetChest: LoadLevelAsset(); break;
    case ELevelItemState::NoFinishShow: {
      AtlasLevelPlayerData* level = LevelRecord(AtlasID(), _levelIndex);
      if (!level) return;
      // Written only for unfinished levels: doing the same for a finished one would overwrite its
      // finished or chest-waiting state.
      level->atlasLevelState = ESpecialLevelState::PlayedButNotFinish;
      AtlasLocalData::Instance().DelaySaveData();
      LoadLevelAsset();
      break;
    }
    default: break;  // still loading its thumbnail
  }
  PlayClick();
}

// Neither callback captures the slot. The picture to play arrives as the asset argument and is not
// read back from the slot, which may show another picture by then.
void AtlasLevelItem::LoadLevelAsset() {
  AtlasAssetMgr::Instance().LoadAtlasPictureAsset(
      AtlasID(), _levelIndex, &_atlasPic, [](std::shared_ptr<AtlasPictureAsset> asset) {
        LevelManager::Instance().LoadLevel(
            std::move(asset),
            [] {
              ViewMgr* views = ViewMgr::Instance();
              if (!views) return;
              views->TryCloseView<AtlasSystemView>();
              views->TryCloseView<AtlasView>();
              views->TryCloseView<MainView>();
            },
            false);
      });
}

}  // namespace game
