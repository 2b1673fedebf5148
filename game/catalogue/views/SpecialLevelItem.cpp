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
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/foundation/ViewMgr.h"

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

}  // namespace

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
  if (engine::Button* button = itemBtn.Get()) {
    button->onClick.RemoveListener(_clickListener);
    engine::Ref<SpecialLevelItem> self(this);
    _clickListener = button->onClick.AddListener([self] {
      if (self) self->OpenLevel();
    });
  }
  _levelIndex = levelIndex;
  _levelConfig = levelConfig;
  _specialLevelConfig = specialLevelConfig;
  _specialList = engine::Ref<SpecialList>(specialList);
  ++_generation;
  GetGameObject()->SetActive(true);
  ShowGroup(itemCanvasGroup.Get(), true);
  ShowGroup(rotateSelfCanvasGroup.Get(), true);
  ShowGroup(lockImageCanvasGroup.Get(), false);
  ShowGroup(playImageCanvasGroup.Get(), false);
  ShowGroup(unlockingImageCanvasGroup.Get(), false);
  ShowObject(checkBg.Get(), false);
  ShowObject(rewardBg.Get(), false);
  if (engine::Text* text = indexText.Get()) text->text = SpecialLevelConfig::GetLevelIndexStr(levelIndex);
  if (UIEffect* effect = uiEffect.Get()) effect->SetEffect(false);
  SetThumbnail();
}

void SpecialLevelItem::Hide() {
  ++_generation;
  _levelIndex = -1;
  ShowGroup(itemCanvasGroup.Get(), false);
  GetGameObject()->SetActive(false);
}

bool SpecialLevelItem::IsShown() const { return GetGameObject()->ActiveSelf(); }

void SpecialLevelItem::SetThumbnail() {
  engine::RawImage* image = thumbnail.Get();
  if (!image) return;
  image->texture.reset();
  image->GetGameObject()->SetActive(false);
  curItemState = ELevelItemState::Load;
  std::shared_ptr<SpecialLevelAsset> asset =
      SpecialLevelManager::Instance().GetOrCreatSpecialLevelAsset(_levelConfig.id, _levelIndex);
  if (!asset) return;
  engine::Ref<SpecialLevelItem> self(this);
  const int generation = _generation;
  if (asset->IsThumbnailAssetExists() || asset->IsThumbnailAssetLoaded()) {
    asset->LoadThumbnail([self, generation](std::shared_ptr<engine::Texture> texture) {
      if (self && self->_generation == generation) self->OnThumbnail(texture);
    });
    return;
  }
  curItemState = ELevelItemState::Download;
  // A refill for the same level joins the download already queued (the queue refuses a second
  // task for the file), so the landing redraws whichever fill shows that level now.
  const int level = _levelIndex;
  asset->DownloadSpecialThumbnail(
      [self, level] {
        if (self && self->_levelIndex == level) self->SetThumbnail();
      },
      false, false);
}

void SpecialLevelItem::OnThumbnail(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    // The file did not decode and was dropped; the next showing of the list fetches it again.
    curItemState = ELevelItemState::Download;
    RefreshItemView();
    return;
  }
  if (engine::RawImage* image = thumbnail.Get()) {
    image->texture = texture;
    image->GetGameObject()->SetActive(true);
  }
  SetItemState();
  RefreshItemView();
}

void SpecialLevelItem::SetItemState() {
  if (const PlayerSpecialLevelData* entry = SpecialLocalData::Instance().SpecialData.GetSpecialLevelData(_levelIndex))
    curItemState = ItemStateOf(entry->SpecialLevelState);
}

void SpecialLevelItem::RefreshItemView() {
  ShowGroup(rotateSelfCanvasGroup.Get(), false);
  UIEffect* effect = uiEffect.Get();
  if (effect) effect->SetEffect(false);
  switch (curItemState) {
    case ELevelItemState::Lock:
    case ELevelItemState::None:
    case ELevelItemState::WatchADShow:
      ShowGroup(lockImageCanvasGroup.Get(), true);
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
      if (!entry) return;
      PlayClick();
      entry->SpecialLevelState = ESpecialLevelState::PlayedButNotFinish;
      SpecialLocalData::Instance().DelaySaveData();
      LoadAndPlay();
      break;
    }
    case ELevelItemState::FinishShow:
    case ELevelItemState::FinishButNotGetChest:
      PlayClick();
      LoadAndPlay();
      break;
    default: PlayClick(); break;
  }
}

void SpecialLevelItem::LoadAndPlay() {
  SpecialLevelManager::Instance().LoadLevel(&_levelConfig, _levelIndex, [](std::shared_ptr<LevelAsset> asset) {
    CatalogueHooks::StartLevel(
        std::move(asset),
        [] {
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
