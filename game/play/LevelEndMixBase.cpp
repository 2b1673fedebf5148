/*
 * Rebuilds the level's picture with its differences and frames on an overlay. Init lays the board
 * out at design size, adds a patch and a frame per difference, lets SetMixPosition place them and
 * then scales the result to fit; Reset hides the pieces and returns the pooled ones. The two
 * dictionaries hold what Init placed until Reset clears them, so a Reset belongs between two
 * Inits.
 */
#include "game/play/LevelEndMixBase.h"

#include "engine/media/Texture.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/play/UIPool.h"

namespace game {

void LevelEndMixBase::Describe(engine::ComponentSchema& schema) {
  schema.Field("_thumb", &LevelEndMixBase::_thumb)
      .Field("_rectViewport", &LevelEndMixBase::_rectViewport)
      .Field("FrameBaseMix", &LevelEndMixBase::FrameBaseMix)
      .Field("PoolName", &LevelEndMixBase::PoolName)
      .Field("showScale", &LevelEndMixBase::showScale);
}
SPOTDIFF_COMPONENT(LevelEndMixBase, "LevelEndMixBase");

// Maps picture coordinates, with the origin at the top left and y down, to the board's centred,
// y-up ones. With a 1000 x 800 board and a 500 x 400 design, s is 2 and (100, 50) becomes (-500 +
// 200, 400 - 100) = (-300, 300). A design side of 0 falls back to a scale of 1.
engine::Vector2 LevelEndMixBase::OnOverlay(engine::Vector2 p) const {
  const engine::Vector2 design = LevelManager::Instance().GetDesignSize();
  const engine::Vector2 board = LevelCommonData::DesignSize;
  const engine::Vector2 s{design.x > 0 ? board.x / design.x : 1, design.y > 0 ? board.y / design.y : 1};
  return {-board.x / 2 + s.x * p.x, board.y / 2 - s.y * p.y};
}

void LevelEndMixBase::Init() {
  if (!_rect) _rect = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  engine::RectTransform* own = _rect.Get();
  for (engine::RectTransform* rect : {own, FrameBaseMix.Get()}) {
    if (!rect) continue;
    rect->localScale = {1, 1, 1};
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, LevelCommonData::DesignSize.x);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, LevelCommonData::DesignSize.y);
  }
  // `showScale` applies when there is no viewport; a viewport half the design size in both
  // directions gives 0.5 and 0.5. Unequal ratios stretch the picture.
  engine::Vector2 fit{showScale.x, showScale.y};
  if (engine::RectTransform* viewport = _rectViewport.Get()) {
    const engine::Vector2 size = viewport->Size();
    fit = {size.x / LevelCommonData::DesignSize.x, size.y / LevelCommonData::DesignSize.y};
  }
  LevelManager& manager = LevelManager::Instance();
  if (engine::Image* thumb = _thumb.Get()) {
    thumb->sprite = manager.GetPictureBase();
    thumb->color = engine::Color::White();
  }
  engine::GameObject* frames = FrameBaseMix ? FrameBaseMix->GetGameObject() : nullptr;
  // Positions and `_mixFrameDict` count from 0; difference ids, sprites and `_mixDiffDict` count
  // from 1.
  for (int k = 0; k < manager.DiffNum(); ++k) {
    engine::Image* frame = nullptr;
    // Frames already in the frame layer are used first, and the pool supplies the rest.
    if (frames && k < frames->ChildCount()) frame = frames->Children()[static_cast<std::size_t>(k)]->GetComponent<engine::Image>();
    if (!frame) frame = UIPool::SpawnPictureDiffFrameItem(GetGameObject());
    // Recorded before the patch is spawned, so Reset still disables the frame when the pool gives
    // no patch.
    if (frame) _mixFrameDict[k] = engine::Ref<engine::Image>(frame);
    PictureDiff* item = UIPool::SpawnPictureDiffItem(GetGameObject());
    if (!item) continue;
    item->HideFrame();
    std::shared_ptr<engine::Sprite> patch = manager.GetDiffSprite(k + 1);
    const engine::Vector2 size = patch ? patch->Size() : engine::Vector2{};
    item->InitDiff(k + 1, size, OnOverlay(manager.GetDiffPos(k)), patch, true, frame, nullptr, nullptr);
    item->Show();
    _mixDiffDict[k + 1] = engine::Ref<PictureDiff>(item);
  }
  SetMixPosition();
  // The fit is applied last, because the layout above works in design-size units at scale 1.
  for (engine::RectTransform* rect : {own, FrameBaseMix.Get()})
    if (rect) rect->localScale = {fit.x, fit.y, 1};
}

void LevelEndMixBase::SetMixPosition() {
  LevelManager& manager = LevelManager::Instance();
  const std::optional<LevelData> data = manager.GetLevelData();
  const bool framed = data && data->HasDiffFramePos();
  for (auto& [id, item] : _mixDiffDict) {
    if (!item || !item->ImgDiff) continue;
    const engine::Vector2 patch = OnOverlay(manager.GetDiffPos(id - 1));
    engine::RectTransform::Of(item->ImgDiff->GetGameObject())->anchoredPosition = patch;
    // Without frame positions the frame sits on its patch.
    item->SetFrameSpritePos(framed ? OnOverlay(manager.GetDiffFramePos(id - 1)) - patch : engine::Vector2{});
  }
}

void LevelEndMixBase::Reset() {
  for (engine::RectTransform* rect : {_rect.Get(), FrameBaseMix.Get()})
    if (rect) rect->localScale = {1, 1, 1};
  if (engine::Image* thumb = _thumb.Get()) thumb->sprite = nullptr;
  for (auto& [id, item] : _mixDiffDict) {
    // Pieces destroyed since Init are skipped.
    if (!item) continue;
    item->Hide();
    UIPool::DeSpawnPictureDiffItem(item.Get());
  }
  for (auto& [index, frame] : _mixFrameDict) {
    if (!frame) continue;
    frame->SetEnabled(false);
    // Frames of the overlay's own frame layer stay; pooled ones go back.
    UIPool* pool = UIPool::Instance();
    if (pool && pool->levelPool && pool->levelPool->IsSpawned(frame->GetGameObject()))
      UIPool::DeSpawnPictureDiffFrameItem(engine::RectTransform::Of(frame->GetGameObject()));
  }
  _mixDiffDict.clear();
  _mixFrameDict.clear();
}

}  // namespace game
