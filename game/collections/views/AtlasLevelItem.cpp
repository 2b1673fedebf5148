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
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/LevelManager.h"
#include "game/progression/views/MainView.h"

namespace game {

namespace {

void ShowGroup(engine::CanvasGroup* group, bool on) {
  if (!group) return;
  group->alpha = on ? 1.0f : 0.0f;
  group->blocksRaycasts = on;
  group->interactable = on;
}

void ShowObject(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void PlayClick() {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_BTN_CLICK, 1.0f, false);
}

AtlasLevelPlayerData* LevelRecord(const std::string& atlasID, int levelIndex) {
  AtlasItemPlayerData* record = AtlasLocalData::Instance().GetAtlasItemPlayerData(atlasID, nullptr);
  return record ? record->GetPlayerLevelData(levelIndex) : nullptr;
}

}  // namespace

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
  if (engine::Button* button = itemBtn.Get()) {
    button->onClick.RemoveListener(_clickListener);
    engine::Ref<AtlasLevelItem> self(this);
    _clickListener = button->onClick.AddListener([self] {
      if (self) self->OpenLevel();
    });
  }
  _levelIndex = levelIndex;
  _atlasPic = atlasPic;
  _atlasLevelConfig = atlasLevelConfig;
  _atlasLevelList = engine::Ref<AtlasLevelList>(atlasLevelList);
  ++_generation;
  GetGameObject()->SetActive(true);
  ShowGroup(itemCanvasGroup.Get(), true);
  ShowGroup(rotateSelfCanvasGroup.Get(), true);
  ShowGroup(playImageCanvasGroup.Get(), false);
  ShowObject(checkBg.Get(), false);
  ShowObject(rewardBg.Get(), false);
  if (engine::Text* text = indexText.Get()) text->text = std::to_string(levelIndex + 1);
  SetThumbnail();
  CachePictureAsset();
}

void AtlasLevelItem::Hide() {
  ++_generation;
  _levelIndex = -1;
  ShowGroup(itemCanvasGroup.Get(), false);
  GetGameObject()->SetActive(false);
}

bool AtlasLevelItem::IsShown() const { return GetGameObject()->ActiveSelf(); }

void AtlasLevelItem::SetThumbnail() {
  engine::RawImage* image = thumbnail.Get();
  if (!image) return;
  image->texture.reset();
  image->GetGameObject()->SetActive(false);
  curItemState = ELevelItemState::Load;
  std::shared_ptr<AtlasPictureAsset> asset =
      AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset(AtlasID(), _levelIndex, &_atlasPic);
  if (!asset) return;
  engine::Ref<AtlasLevelItem> self(this);
  if (asset->IsThumbnailAssetExists() || asset->IsThumbnailAssetLoaded()) {
    const int generation = _generation;
    asset->LoadThumbnail([self, generation](std::shared_ptr<engine::Texture> texture) {
      if (self && self->_generation == generation) self->OnThumbnail(texture);
    });
    return;
  }
  curItemState = ELevelItemState::Download;
  // The landing redraws whichever filling shows that picture by then.
  const std::string id = AtlasID();
  const int level = _levelIndex;
  asset->DownloadThumbnail(
      [self, id, level] {
        if (self && self->_levelIndex == level && self->AtlasID() == id) self->SetThumbnail();
      },
      false, false);
}

void AtlasLevelItem::OnThumbnail(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    // The file did not decode and was dropped; the next filling of the slot fetches it again.
    curItemState = ELevelItemState::Download;
    return;
  }
  if (engine::RawImage* image = thumbnail.Get()) {
    image->texture = texture;
    image->GetGameObject()->SetActive(true);
  }
  SetItemState();
  RefreshItemView();
}

void AtlasLevelItem::CachePictureAsset() {
  std::shared_ptr<AtlasPictureAsset> asset =
      AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset(AtlasID(), _levelIndex, &_atlasPic);
  if (asset && !asset->IsABAssetExists()) asset->DownAtlasABAsset(nullptr, false, false);
}

void AtlasLevelItem::SetItemState() {
  if (const AtlasLevelPlayerData* level = LevelRecord(AtlasID(), _levelIndex))
    curItemState = AtlasSlotStateOf(level->atlasLevelState);
}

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
      level->atlasLevelState = ESpecialLevelState::PlayedButNotFinish;
      AtlasLocalData::Instance().DelaySaveData();
      LoadLevelAsset();
      break;
    }
    default: break;  // still loading its thumbnail
  }
  PlayClick();
}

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
