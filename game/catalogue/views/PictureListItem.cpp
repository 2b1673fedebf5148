/*
 * Carries one list cell from filling to a drawn thumbnail. Fill resets the marks, and SetThumbnail
 * then either loads the picture or queues its download and starts over when that lands. An
 * arriving texture has the derived item work out its state first and draw the marks from it
 * second. Cells are reused while work is pending, so a load is matched by a counter and a download
 * by level and list.
 */
#include "game/catalogue/views/PictureListItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"

namespace game {

void PictureListItem::ShowGroup(engine::CanvasGroup* group, bool on) {
  if (!group) return;
  group->alpha = on ? 1.0f : 0.0f;
  group->blocksRaycasts = on;
  group->interactable = on;
}

void PictureListItem::ShowObject(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

void PictureListItem::PlayClick() {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(SoundDefine::SOUND_BTN_CLICK, 1.0f, false);
}

void PictureListItem::Fill(int levelIndex, const std::string& index) {
  if (engine::Button* button = itemBtn.Get()) {
    // A refilled cell would otherwise keep its earlier listener too, and one tap would open the
    // level twice.
    button->onClick.RemoveListener(_clickListener);
    engine::Ref<PictureListItem> self(this);
    _clickListener = button->onClick.AddListener([self] {
      if (self) self->OpenLevel();
    });
  }
  _levelIndex = levelIndex;
  ++_generation;
  GetGameObject()->SetActive(true);
  ShowGroup(itemCanvasGroup.Get(), true);
  ShowGroup(rotateSelfCanvasGroup.Get(), true);
  ShowGroup(playImageCanvasGroup.Get(), false);
  ClearOwnMarks();
  ShowObject(checkBg.Get(), false);
  ShowObject(rewardBg.Get(), false);
  if (engine::Text* text = indexText.Get()) text->text = index;
  SetThumbnail();
}

void PictureListItem::Hide() {
  // Outdates loads still in flight; the index of -1 below does the same for a pending download,
  // whose captured level no longer matches.
  ++_generation;
  _levelIndex = -1;
  ShowGroup(itemCanvasGroup.Get(), false);
  GetGameObject()->SetActive(false);
}

bool PictureListItem::IsShown() const { return GetGameObject()->ActiveSelf(); }

void PictureListItem::SetThumbnail() {
  engine::RawImage* image = thumbnail.Get();
  if (!image) return;
  image->texture.reset();
  image->GetGameObject()->SetActive(false);
  curItemState = ELevelItemState::Load;
  const Thumbnail picture = PictureThumbnail();
  // Without an asset the state stays Load and the loading mark shown by Fill keeps turning.
  if (!picture.exists) return;
  engine::Ref<PictureListItem> self(this);
  if (picture.ready) {
    // Filled for picture 4 as generation 7 and again for picture 9 as generation 8, the cell drops
    // the texture that the first load brings.
    const int generation = _generation;
    picture.load([self, generation](std::shared_ptr<engine::Texture> texture) {
      if (self && self->_generation == generation) self->OnThumbnail(texture);
    });
    return;
  }
  curItemState = ELevelItemState::Download;
  // A refill for the same picture joins the download already queued (the queue refuses a second
  // task for the file), so the landing redraws whichever filling shows that picture by then.
  const std::string list = ShownList();
  const int level = _levelIndex;
  picture.download([self, list, level] {
    if (self && self->_levelIndex == level && self->ShownList() == list) self->SetThumbnail();
  });
}

void PictureListItem::OnThumbnail(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    // The file did not decode and was dropped; the next filling of the item fetches it again.
    curItemState = ELevelItemState::Download;
    if (_options.redrawOnFailedThumbnail) RefreshItemView();
    return;
  }
  if (engine::RawImage* image = thumbnail.Get()) {
    image->texture = texture;
    image->GetGameObject()->SetActive(true);
  }
  SetItemState();
  RefreshItemView();
}

}  // namespace game
