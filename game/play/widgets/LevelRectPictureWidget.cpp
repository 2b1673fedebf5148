/*
 * Builds and serves one board of two pictures. Init sizes the board, then InitPictureDiff spawns
 * pooled items on both pictures and files them by difference id in two parallel maps. Taps come
 * back through a shared closure to DiffClick and go on to the level manager, while SetDiffShow and
 * IsDiffFind look an id up in both maps. The level type and _hardIndex choose which sprites,
 * positions and design size are read, so Init has to run before InitPictureBase. BoardScale is the
 * one conversion between design pixels and board units, used to place items and to map points to
 * and from the screen.
 */
#include "game/play/widgets/LevelRectPictureWidget.h"

#include <algorithm>
#include <string>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/SoundDefine.h"
#include "game/foundation/SoundMgr.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelTouchScale.h"
#include "game/play/PictureBase.h"
#include "game/play/PictureDiff.h"
#include "game/play/UIPool.h"
#include "game/play/views/LevelView.h"

namespace game {
namespace {

// Hard and super hard levels read their data through the manager's getters that take a stage
// index; other types use the plain getters.
bool IsStage(LevelType type) { return type == LevelType::Hard || type == LevelType::SuperHard; }

void Hide(const engine::Ref<engine::GameObject>& object) {
  if (object) object->SetActive(false);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not expanded again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

void LevelRectPictureWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_canvasGroup", &LevelRectPictureWidget::_canvasGroup)
      .Field("_rectPictureContentView", &LevelRectPictureWidget::_rectPictureContentView)
      .Field("_rectPictureScaleParent", &LevelRectPictureWidget::_rectPictureScaleParent)
      .Field("_pictureOrigin", &LevelRectPictureWidget::_pictureOrigin)
      .Field("_pictureMix", &LevelRectPictureWidget::_pictureMix)
      .Field("_btnZoom", &LevelRectPictureWidget::_btnZoom)
      .Field("_imgTouchScaleGuideOrigin", &LevelRectPictureWidget::_imgTouchScaleGuideOrigin)
      .Field("_imgTouchScaleGuideMix", &LevelRectPictureWidget::_imgTouchScaleGuideMix)
      .Field("hardLevelStageAnimator", &LevelRectPictureWidget::hardLevelStageAnimator)
      .Field("superHardLevelStageAnimator", &LevelRectPictureWidget::superHardLevelStageAnimator)
      .Field("hardLevelStageText", &LevelRectPictureWidget::hardLevelStageText)
      .Field("superHardLevelStageText", &LevelRectPictureWidget::superHardLevelStageText)
      .Field("_hardIndex", &LevelRectPictureWidget::_hardIndex);
}
SPOTDIFF_COMPONENT(LevelRectPictureWidget, "LevelRectPictureWidget");

LevelTouchScale* LevelRectPictureWidget::TouchScale() const {
  engine::RectTransform* parent = _rectPictureScaleParent.Get();
  return parent ? parent->GetGameObject()->GetComponent<LevelTouchScale>() : nullptr;
}

// A board without its own manager falls back to the shared one, as the other methods here do.
LevelType LevelRectPictureWidget::_levelType() const {
  return (_levelManager ? *_levelManager : LevelManager::Instance()).GetLevelType();
}

void LevelRectPictureWidget::Init(LevelView* levelView, LevelManager* levelManager, engine::Vector2 size,
                                  int hardIndex) {
  _levelView = engine::Ref<LevelView>(levelView);
  _levelManager = levelManager;
  _rect = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(GetGameObject()));
  Resize(size);
  // Must be set before InitPictureDiff, which reads it for the stage's count, sprites, positions
  // and design size.
  _hardIndex = hardIndex;
  if (_btnZoom) _btnZoom->GetGameObject()->SetActive(false);
  InitPictureDiff();
  Hide(hardLevelStageAnimator);
  Hide(superHardLevelStageAnimator);
}

void LevelRectPictureWidget::Resize(engine::Vector2 size) {
  engine::RectTransform* own = engine::RectTransform::Of(GetGameObject());
  own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
  own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
  // Both pictures and the gap between them fit the content view at one uniform scale.
  if (engine::RectTransform* parent = _rectPictureScaleParent.Get()) {
    // Read after the board has taken its new size, so a content view anchored to the board is
    // measured at that size. Without a content view the requested size is used.
    const engine::Vector2 view = _rectPictureContentView ? _rectPictureContentView->Size() : size;
    const engine::Vector2 board = parent->Size();
    if (board.x > 0 && board.y > 0) {
      // The smaller ratio wins so that neither side overflows: a 750 × 1530 view and a 1500 × 2040
      // board give min(0.5, 0.75) = 0.5.
      const float fit = std::min(view.x / board.x, view.y / board.y);
      parent->localScale = {fit, fit, 1};
    }
  }
}

// Board units per design pixel on each axis. With a 1500 × 1000 board, a 3000 × 2000 picture gives
// (0.5, 0.5). An empty design size yields (1, 1), which keeps the callers' divisions and products
// finite.
engine::Vector2 LevelRectPictureWidget::BoardScale() const {
  const LevelManager& manager = _levelManager ? *_levelManager : LevelManager::Instance();
  const engine::Vector2 design = IsStage(_levelType()) ? manager.GetHardDesignSize(_hardIndex) : manager.GetDesignSize();
  if (design.x <= 0 || design.y <= 0) return {1, 1};
  return {LevelCommonData::DesignSize.x / design.x, LevelCommonData::DesignSize.y / design.y};
}

void LevelRectPictureWidget::InitPictureDiff() {
  // Clearing only forgets the items and does not hide them. ResetPictureShow does the hiding and
  // needs these maps for it, so it has to run before a board is filled again.
  _originDiffDict.clear();
  _mixDiffDict.clear();
  LevelManager& manager = _levelManager ? *_levelManager : LevelManager::Instance();
  const bool stage = IsStage(_levelType());
  const int n = stage ? manager.GetHardLevelTotalDiffNum(_hardIndex) : manager.DiffNum();
  const engine::Vector2 s = BoardScale();
  if (stage) {
    // The stage index counts from 0 but the banner counts from 1, so index 0 is shown as stage 1.
    // Both banners get the text, whichever of them is shown later.
    const std::string text =
        Replace(ILTranslate::Translate("hard_stage"), "#0#", std::to_string(_hardIndex + 1));
    for (engine::Text* banner : {hardLevelStageText.Get(), superHardLevelStageText.Get()}) {
      if (!banner) continue;
      banner->text = text;
      banner->visualOrder = ILTranslate::CurrentIsRTLLanguage();  // translated right-to-left texts come in display order
    }
  }
  PictureBase* origin = _pictureOrigin.Get();
  PictureBase* mix = _pictureMix.Get();
  if (!origin || !mix) return;
  // The items keep the closure, so it holds a Ref instead of a bare pointer and a tap after the
  // board is gone does nothing.
  engine::Ref<LevelRectPictureWidget> self(this);
  auto click = [self](PictureDiff& diff) {
    if (LevelRectPictureWidget* board = self.Get()) board->DiffClick(diff);
  };
  // Ids run from 1 to n and select sprites and map keys, while the position getters take the index
  // from 0: id 1 goes with position 0.
  for (int id = 1; id <= n; ++id) {
    const int index = id - 1;
    const int h = _hardIndex;
    std::shared_ptr<engine::Sprite> patch = stage ? manager.GetHardDiffSprite(h, id) : manager.GetDiffSprite(id);
    std::shared_ptr<engine::Sprite> frameSprite;
    // Frame sprites are fetched only for pictures with many differences: 15 get them, 14 pass a
    // null sprite to InitDiff.
    if (n >= kFrameSpriteMinDiffs) frameSprite = stage ? manager.GetHardDiffFrameSprite(h, id) : manager.GetDiffFrameSprite(id);
    const engine::Vector2 p = stage ? manager.GetHardDiffPos(h, index) : manager.GetDiffPos(index);
    const engine::Vector2 f = stage ? manager.GetHardDiffFramePos(h, index) : manager.GetDiffFramePos(index);
    const engine::Vector2 size = patch ? patch->Size() : engine::Vector2{};
    // Design y grows downwards and board y upwards, hence the minus. At scale 0.5 the design point
    // (600, 400) lands at (300, -200).
    const engine::Vector2 pos{s.x * p.x, -s.y * p.y};
    // The frame is placed relative to its item, not to the picture. With the item at (600, 400),
    // the frame at (580, 380) and scale 0.5, the offset is (-10, 10).
    const engine::Vector2 frameOffset{s.x * (f.x - p.x), -s.y * (f.y - p.y)};
    struct Side {
      PictureBase* picture;
      std::map<int, engine::Ref<PictureDiff>>* dict;
      std::shared_ptr<engine::Sprite> sprite;
    };
    // Both sides share id, size and position, so a tap works on either picture. Only the changed
    // side gets the patch; the base side passes no sprite.
    for (const Side& side : {Side{origin, &_originDiffDict, nullptr}, Side{mix, &_mixDiffDict, patch}}) {
      PictureDiff* item = UIPool::SpawnPictureDiffItem(side.picture->DiffParent.Get());
      engine::Image* frame = UIPool::SpawnPictureDiffFrameItem(side.picture->FrameParent.Get());
      if (!item) continue;
      (*side.dict)[id] = engine::Ref<PictureDiff>(item);
      item->InitDiff(id, size, pos, side.sprite, false, frame, click, frameSprite);
      item->SetFrameSpritePos(frameOffset);
    }
  }
}

void LevelRectPictureWidget::DiffClick(PictureDiff& diff) {
  LevelManager& manager = _levelManager ? *_levelManager : LevelManager::Instance();
  // The check decides only whether touch scaling and moving are enabled. The tap reaches the
  // manager either way.
  if (manager.GetIsCanClick(diff))
    if (LevelView* view = _levelView.Get()) view->SetTouchScaleMoveEnable(true);
  manager.ClickPictureDiff(diff);
}

void LevelRectPictureWidget::SetDiffShow(int mixID) {
  for (auto* dict : {&_originDiffDict, &_mixDiffDict}) {
    auto it = dict->find(mixID);
    if (it != dict->end() && it->second) it->second->ShowFrame(false);
  }
}

// A difference counts as found only when its items on both pictures are shown; an id missing from
// either map, or an item already gone, counts as not found.
bool LevelRectPictureWidget::IsDiffFind(int diffID) const {
  auto a = _originDiffDict.find(diffID);
  auto b = _mixDiffDict.find(diffID);
  return a != _originDiffDict.end() && b != _mixDiffDict.end() && a->second && b->second && a->second->IsShow &&
         b->second->IsShow;
}

void LevelRectPictureWidget::ResetPictureShow() {
  if (_rectPictureContentView) _rectPictureContentView->GetGameObject()->SetActive(true);
  // Items are hidden before the maps are cleared, because the maps hold the board's only
  // references to them. Afterwards IsDiffFind is false for every id until the board is filled
  // again.
  for (auto* dict : {&_originDiffDict, &_mixDiffDict}) {
    for (auto& [id, item] : *dict)
      if (item) item->Hide();
    dict->clear();
  }
}

void LevelRectPictureWidget::InitPictureBase(engine::RectTransform* rect) {
  LevelManager& manager = _levelManager ? *_levelManager : LevelManager::Instance();
  std::shared_ptr<engine::Sprite> sprite =
      IsStage(_levelType()) ? manager.GetHardPictureBase(_hardIndex) : manager.GetPictureBase();
  // Both pictures get the same base sprite; what differs between them comes from the patches
  // InitPictureDiff puts on the changed one.
  for (PictureBase* picture : {_pictureOrigin.Get(), _pictureMix.Get()})
    if (picture) picture->InitPicture(&manager, rect, sprite);
}

void LevelRectPictureWidget::PlayStageAudio() {
  if (SoundMgr::InstanceExists()) SoundMgr::Instance()->PlaySound(SoundDefine::SOUND_STAGE, 1);
}

void LevelRectPictureWidget::AddZoomClickListener(std::function<void()> clickAction) {
  engine::Button* button = _btnZoom.Get();
  if (!button) return;
  // The new action replaces the earlier one, so a reused board does not run old actions too. An
  // empty action leaves the button with no listener.
  button->onClick.RemoveAllListeners();
  if (clickAction) button->onClick.AddListener(std::move(clickAction));
}

void LevelRectPictureWidget::OnEnable() {
  EventMgr::Instance().AddListener(
      EventDelegate<LevelScaleChangeEvent>(this, &LevelRectPictureWidget::OnScaleChange));
}

void LevelRectPictureWidget::OnDisable() {
  // Removal builds its delegate from the same object and method as OnEnable, and the two must stay
  // matched for the listener to be found.
  EventMgr::Instance().RemoveListener(
      EventDelegate<LevelScaleChangeEvent>(this, &LevelRectPictureWidget::OnScaleChange));
}

void LevelRectPictureWidget::OnScaleChange(const LevelScaleChangeEvent& e) {
  // The small margin absorbs float rounding: a scale 0.0005 above the minimum still counts as not
  // zoomed, so the button stays hidden.
  if (_btnZoom) _btnZoom->GetGameObject()->SetActive(e.scale > ScaleObject::MinScale + 1e-3f);
}

engine::RectTransform* LevelRectPictureWidget::PictureRect(int picture) const {
  // 0 selects the base picture; any other number selects the changed one.
  PictureBase* surface = picture == 0 ? _pictureOrigin.Get() : _pictureMix.Get();
  return surface ? engine::RectTransform::Of(surface->GetGameObject()) : nullptr;
}

std::optional<engine::Vector2> LevelRectPictureWidget::ScreenToPicture(int picture, engine::Vector2 screen) const {
  engine::RectTransform* rect = PictureRect(picture);
  engine::Vector2 local{};
  if (!rect || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, local)) return std::nullopt;
  const engine::Rect r = rect->GetRect();
  if (!r.Contains(local)) return std::nullopt;
  // Only the part inside the picture's frame is on view.
  if (engine::GameObject* frame = rect->GetGameObject()->Parent())
    if (auto* mask = frame->GetComponent<engine::Mask>(); mask && !mask->ContainsScreenPoint(screen)) return std::nullopt;
  const engine::Vector2 s = BoardScale();
  // Measures from the top left corner and flips y. In a rect from -750 to 750 and -500 to 500 at
  // scale 0.5, the local point (0, 0) gives (750 / 0.5, 500 / 0.5) = (1500, 1000), the centre of a
  // 3000 × 2000 picture.
  return engine::Vector2{(local.x - r.x) / s.x, (r.YMax() - local.y) / s.y};
}

// Inverse of ScreenToPicture without its bounds and mask checks, so a point outside the visible
// part still gets a position. A missing picture gives (0, 0), which can't be told from a real
// point.
engine::Vector2 LevelRectPictureWidget::PictureToScreen(int picture, engine::Vector2 point) const {
  engine::RectTransform* rect = PictureRect(picture);
  if (!rect) return {};
  const engine::Rect r = rect->GetRect();
  const engine::Vector2 s = BoardScale();
  return rect->WorldMatrix().Apply({r.x + point.x * s.x, r.YMax() - point.y * s.y});
}

}  // namespace game
