/*
 * Fills one recycled cell of the collections list, either with a collection (InitItem) or with the
 * special levels (SetFreeItem). Both go through ResetCell, which blanks the cell and raises
 * _generation so that a cover asked for by an earlier filling is recognised as stale. For a
 * collection, SetThumbnail loads or downloads the cover, OnCover shows it, RefreshItem derives
 * Lock or Unlock from the progress record and RefreshItemView turns curItemState into widgets. A
 * tap reaches OpenAtlasItem, which branches on that same state. The free cell stays in state None
 * and has its own cover loading and click action.
 */
#include "game/collections/views/AtlasItem.h"

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/SpecialLevelAsset.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialView.h"
#include "game/catalogue/views/UIEffect.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasItemAsset.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasList.h"
#include "game/collections/views/AtlasView.h"
#include "game/collections/views/PurchaseAtlasView.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "game/foundation/ViewWidgets.h"

namespace game {

namespace {

void SetShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Hides through alpha, leaving the object active. The two input flags follow along, so that a
// group at alpha 0 does not stay open to taps.
void SetGroupShown(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

constexpr const char* kNewTerm = "ui_new";

}  // namespace

void AtlasItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("atlasItemName", &AtlasItem::atlasItemName)
      .Field("clearanceProgress", &AtlasItem::clearanceProgress)
      .Field("enterBtn", &AtlasItem::enterBtn)
      .Field("lockImage", &AtlasItem::lockImage)
      .Field("uiEffect", &AtlasItem::uiEffect)
      .Field("newImage", &AtlasItem::newImage)
      .Field("clearanceProgressCg", &AtlasItem::clearanceProgressCg)
      .Field("atlasThumbnail", &AtlasItem::atlasThumbnail)
      .Enum("curItemState", &AtlasItem::curItemState,
            {{"None", EAtlasItemState::None},
             {"Lock", EAtlasItemState::Lock},
             {"Unlock", EAtlasItemState::Unlock},
             {"Download", EAtlasItemState::Download}});
}
SPOTDIFF_COMPONENT(AtlasItem, "AtlasItem");

void AtlasItem::ShowNewMark(bool shown) {
  engine::GameObject* mark = newImage.Get();
  if (!mark) return;
  mark->SetActive(shown);
  // Set here rather than by a term component: the cell template is never woken, so its label
  // would keep the order of the language it was made in.
  if (shown) ViewWidgets::SetText(mark->GetComponentInChildren<engine::Text>(true), ILTranslate::Translate(kNewTerm));
}

AtlasList* AtlasItem::CurAtlasList() const { return _curAtlasList.Get(); }

void AtlasItem::SetClickAction(std::function<void()> action) {
  engine::Button* button = enterBtn.Get();
  if (!button) return;
  // A cell is filled many times in its life, so the earlier listener is removed first; otherwise
  // one tap would also run the actions of former fillings.
  button->onClick.RemoveListener(_clickListener);
  _clickListener = button->onClick.AddListener(std::move(action));
}

// The blank look between two fillings: locked, not tappable, no cover. Raising _generation makes
// LoadThumbnail callbacks that captured the older number do nothing when they land.
void AtlasItem::ResetCell() {
  ++_generation;
  SetShown(lockImage.Get(), true);
  ShowNewMark(false);
  SetGroupShown(clearanceProgressCg.Get(), false);
  if (engine::Button* button = enterBtn.Get()) button->SetInteractable(false);
  if (engine::RawImage* cover = atlasThumbnail.Get()) {
    // Needed for more than looks: ShowCover and the free cell's callback return early on an
    // unchanged texture, so a free cell refilled with the same picture would keep its cover hidden
    // and its button off.
    cover->texture.reset();
    cover->GetGameObject()->SetActive(false);
  }
  if (UIEffect* effect = uiEffect.Get()) effect->SetEffect(false);
}

void AtlasItem::InitItem(int itemIndex, const AtlasItemConfig& atlasItemConfig, AtlasList* atlasList) {
  _itemIndex = itemIndex;
  curAtlasItemConfig = atlasItemConfig;
  _curAtlasList = engine::Ref<AtlasList>(atlasList);
  // A collection without a translated name shows its id.
  _shownName = atlasItemConfig.nameIL.GetIL().value_or(atlasItemConfig.id);
  ViewWidgets::SetText(atlasItemName.Get(), _shownName);
  curAtlasItemPlayerData = AtlasLocalData::Instance().GetAtlasItemPlayerData(atlasItemConfig.id, &atlasItemConfig);
  // No progress record counts as nothing played: a collection of 30 levels then reads "0/30".
  const int played = curAtlasItemPlayerData ? curAtlasItemPlayerData->playedLevelCount : 0;
  if (engine::Text* progress = clearanceProgress.Get())
    progress->text = std::to_string(played) + "/" + std::to_string(atlasItemConfig.levelCount);

  engine::Ref<AtlasItem> self(this);
  SetClickAction([self] {
    if (self) self->OpenAtlasItem();
  });
  ResetCell();
  // Cleared before SetThumbnail, because RefreshItem does nothing on a free cell: a cell that was
  // free before would get its cover but never its Lock or Unlock state.
  isFreeItem = false;
  SetThumbnail();
}

// Starts from Download and leaves that state only when a cover has landed. Without an asset the
// cell stays in that look; with a ready one the cover is loaded; otherwise the asset is downloaded
// and its landing calls this method again, which then finds it ready.
void AtlasItem::SetThumbnail() {
  curItemState = EAtlasItemState::Download;
  _atlasItemAsset = AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&curAtlasItemConfig);
  if (!_atlasItemAsset) {
    RefreshItemView();
    return;
  }
  // The look is not refreshed on this path: the cell keeps what it shows until OnCover, so it goes
  // to its final state in one step.
  if (_atlasItemAsset->IsAssetReady()) {
    engine::Ref<AtlasItem> self(this);
    const int generation = _generation;
    _atlasItemAsset->LoadThumbnail([self, generation](std::shared_ptr<engine::Texture> texture) {
      if (self && self->_generation == generation) self->OnCover(texture);
    });
    return;
  }
  RefreshItemView();
  // The landing refreshes whatever the cell shows by then, when that is still this collection.
  engine::Ref<AtlasItem> self(this);
  const std::string id = curAtlasItemConfig.id;
  _atlasItemAsset->DownloadAsset([self, id] {
    if (self && !self->isFreeItem && self->curAtlasItemConfig.id == id) self->SetThumbnail();
  });
}

void AtlasItem::ShowCover(const std::shared_ptr<engine::Texture>& texture) {
  engine::RawImage* cover = atlasThumbnail.Get();
  if (!cover || cover->texture == texture) return;
  cover->texture = texture;
  cover->GetGameObject()->SetActive(true);
}

void AtlasItem::OnCover(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    // The cover did not decode and was dropped; the next filling of the cell fetches it again.
    RefreshItemView();
    return;
  }
  ShowCover(texture);
  RefreshItem();
}

// Reads the record through the pointer kept by InitItem, so a purchase noted there shows without
// refilling the cell. No record means locked. The free cell has no record and would turn to Lock
// here, hence the early return.
void AtlasItem::RefreshItem() {
  if (isFreeItem) return;
  curItemState = curAtlasItemPlayerData && curAtlasItemPlayerData->isUnlocked ? EAtlasItemState::Unlock
                                                                             : EAtlasItemState::Lock;
  RefreshItemView();
}

// Each case sets the whole group of widgets, including those it hides, because a recycled cell
// still carries the look of its former state.
void AtlasItem::RefreshItemView() {
  engine::Button* button = enterBtn.Get();
  UIEffect* effect = uiEffect.Get();
  engine::GameObject* cover = atlasThumbnail ? atlasThumbnail->GetGameObject() : nullptr;
  switch (curItemState) {
    case EAtlasItemState::Unlock:
      if (button) button->SetInteractable(true);
      SetShown(lockImage.Get(), false);
      if (effect) effect->SetEffect(false);
      SetShown(cover, true);
      SetGroupShown(clearanceProgressCg.Get(), true);
      // The mark shows while the record's isEnter is false, which is what OpenAtlasItem changes on
      // the first opening.
      ShowNewMark(curAtlasItemPlayerData && !curAtlasItemPlayerData->isEnter);
      break;
    case EAtlasItemState::Lock:
      // A locked cell stays tappable, since the tap is what offers the purchase.
      if (button) button->SetInteractable(true);
      SetShown(lockImage.Get(), true);
      if (effect) effect->SetEffect(true);
      SetShown(cover, true);
      SetGroupShown(clearanceProgressCg.Get(), false);
      ShowNewMark(false);
      break;
    case EAtlasItemState::Download:
    case EAtlasItemState::None:
      if (button) button->SetInteractable(false);
      SetShown(lockImage.Get(), true);
      if (effect) effect->SetEffect(false);
      SetShown(cover, false);
      SetGroupShown(clearanceProgressCg.Get(), false);
      ShowNewMark(false);
      break;
  }
}

void AtlasItem::OpenAtlasItem() {
  ViewMgr* views = ViewMgr::Instance();
  if (!views) return;
  switch (curItemState) {
    case EAtlasItemState::Unlock: {
      // Comes before the refresh, which reads isEnter to decide whether the mark still shows.
      AtlasLocalData::Instance().SetIsEnter(curAtlasItemConfig.id);
      RefreshItemView();  // the "new" mark goes at once, not only when the list is shown again
      AtlasViewArgs args;
      args.atlasLevelConfig = _atlasItemAsset ? _atlasItemAsset->CurAtlasLevelConfig() : nullptr;
      args.title = _shownName;
      views->ShowView<AtlasView>(args);
      break;
    }
    case EAtlasItemState::Lock:
      // The purchase view gets the cell itself, not just an id, so the cell can be brought up to
      // date through RefreshItem.
      views->ShowView<PurchaseAtlasView>(PurchaseAtlasViewArgs{engine::Ref<AtlasItem>(this)});
      break;
    case EAtlasItemState::Download:
    case EAtlasItemState::None: break;
  }
}

// Drops the former collection's config, record and asset before the cell takes its new role.
// ResetCell has to run before the lock is hidden and the mark is set, as it shows the lock and
// clears the mark.
void AtlasItem::SetFreeItem(AtlasList* atlasList) {
  _itemIndex = -1;
  _curAtlasList = engine::Ref<AtlasList>(atlasList);
  curAtlasItemConfig = AtlasItemConfig();
  curAtlasItemPlayerData = nullptr;
  _atlasItemAsset = nullptr;
  curItemState = EAtlasItemState::None;
  ResetCell();
  _shownName = ILTranslate::Translate(ILConsts::FreeLevel);
  ViewWidgets::SetText(atlasItemName.Get(), _shownName);
  SetShown(lockImage.Get(), false);
  isFreeItem = true;
  // On this cell the mark means that a special level is still unfinished, not that the cell was
  // never opened.
  ShowNewMark(SpecialLocalData::Instance().GetHaveNotFinishLevel());
  SetClickAction([] {
    if (ViewMgr* views = ViewMgr::Instance()) views->ShowView<SpecialView>();
  });
  SetFreeThumbnail();
}

// Takes the cover from the first special picture. If the list, the picture or its asset is
// missing, the cell keeps the blank cover and disabled button that ResetCell gave it.
void AtlasItem::SetFreeThumbnail() {
  const SpecialLevelConfig* list = SpecialLevelManager::Instance().SpecialLevelConfig();
  const SpecialPicConfig* first = list ? list->GetSpecialPicConfig(0) : nullptr;
  std::shared_ptr<SpecialLevelAsset> asset =
      first ? SpecialLevelManager::Instance().GetOrCreatSpecialLevelAsset(first->id, 0) : nullptr;
  if (!asset) return;
  engine::Ref<AtlasItem> self(this);
  if (asset->IsThumbnailAssetExists() || asset->IsThumbnailAssetLoaded()) {
    const int generation = _generation;
    asset->LoadThumbnail([self, generation](std::shared_ptr<engine::Texture> texture) {
      AtlasItem* cell = self.Get();
      if (!cell || cell->_generation != generation || !texture) return;
      engine::RawImage* cover = cell->atlasThumbnail.Get();
      if (!cover || cover->texture == texture) return;
      // Usable only once its picture shows.
      if (engine::Button* button = cell->enterBtn.Get()) button->SetInteractable(true);
      cell->ShowCover(texture);
    });
    return;
  }
  asset->DownloadSpecialThumbnail(
      [self] {
        // Only the role is checked, not the generation: the free cell uses the first picture in
        // each filling, and the repeated call captures the generation current at that time.
        if (self && self->isFreeItem) self->SetFreeThumbnail();
      },
      true, false);
}

}  // namespace game
