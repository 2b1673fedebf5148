/*
 * Runs one difference item: its patch image, the frame shown once it is found, an extra cheat
 * frame and two buttons that both lead to ClickDiff. InitDiff picks the frame, either one passed
 * in or the item's own, and ImgFrame gives the other methods that choice. SetFrameSpritePos then
 * places the frame and stores its rest position, which ClickDiff uses for the shake. IsShow
 * decides what a tap does: an open item runs the click action and raises EventDiffClick, a shown
 * one shakes its frame.
 */
#include "game/play/PictureDiff.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/VibrationController.h"
#include "game/play/LevelImageAssets.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

engine::RectTransform* RectOf(engine::Component* component) {
  return component ? engine::RectTransform::Of(component->GetGameObject()) : nullptr;
}

}  // namespace

void PictureDiff::Describe(engine::ComponentSchema& schema) {
  schema.Field("_btnDiffPicture", &PictureDiff::_btnDiffPicture)
      .Field("_btnMinRect", &PictureDiff::_btnMinRect)
      .Field("DiffID", &PictureDiff::DiffID)
      .Field("IsShow", &PictureDiff::IsShow)
      .Field("ImgDiff", &PictureDiff::ImgDiff)
      .Field("ImgLocalFrame", &PictureDiff::ImgLocalFrame)
      .Field("ImgCheatFrame", &PictureDiff::ImgCheatFrame)
      .Field("curImgFrame", &PictureDiff::curImgFrame)
      .Field("isLocalFrame", &PictureDiff::isLocalFrame);
}
SPOTDIFF_COMPONENT(PictureDiff, "PictureDiff");

engine::Image* PictureDiff::ImgFrame() const { return curImgFrame ? curImgFrame.Get() : ImgLocalFrame.Get(); }

// Can be run again on a used item: listeners, frame and visibility are set afresh. The frame is
// sized here but not placed, so SetFrameSpritePos has to follow.
void PictureDiff::InitDiff(int id, engine::Vector2 size, engine::Vector2 pos, std::shared_ptr<engine::Sprite> sprite,
                           bool isFound, engine::Image* frame, ClickAction clickAction,
                           std::shared_ptr<engine::Sprite> frameSprite) {
  DiffID = id;
  if (frame) {
    curImgFrame = engine::Ref<engine::Image>(frame);
    isLocalFrame = false;
  } else {
    curImgFrame = ImgLocalFrame;
    isLocalFrame = true;
  }
  GetGameObject()->SetName("Diff" + std::to_string(id));
  if (engine::Image* patch = ImgDiff.Get()) {
    engine::RectTransform* rect = RectOf(patch);
    rect->sizeDelta = size;
    rect->anchoredPosition = pos;
    const bool visible = sprite != nullptr;
    patch->sprite = std::move(sprite);
    patch->color = visible ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0};
  }
  if (isFound) {
    ShowFrame(false);
  } else {
    HideFrame();
  }
  SetFrameColor(engine::Color::White());
  // The longer side picks the circle: a 120 by 80 patch asks for 120.
  SetFrameSize(std::max(size.x, size.y), frameSprite);
  _clickAction = std::move(clickAction);
  WireButton(_btnDiffPicture.Get());
  WireButton(_btnMinRect.Get());
  GetGameObject()->SetActive(true);
  SetCheatFrame(UserInfoManager::Instance().LocalUserData().IsLevelCheatShowFrame());
}

void PictureDiff::WireButton(engine::Button* button) {
  if (!button) return;
  // Without this a second InitDiff would leave two listeners, and one tap would run ClickDiff
  // twice.
  button->onClick.RemoveAllListeners();
  engine::Ref<PictureDiff> self(this);
  button->onClick.AddListener([self] {
    if (PictureDiff* diff = self.Get()) diff->ClickDiff();
  });
}

void PictureDiff::SetFrameSize(float length, const std::shared_ptr<engine::Sprite>& frameSprite) {
  engine::Image* frame = ImgFrame();
  if (!frame) return;
  engine::RectTransform* rect = RectOf(frame);
  if (frameSprite) {
    frame->sprite = frameSprite;
    rect->sizeDelta = frameSprite->Size();
  } else {
    const std::shared_ptr<engine::Sprite>& circle = LevelImageAssets::Instance().CircleFor(length);
    frame->sprite = circle;
    // Circles are drawn at half their native size: the 280-pixel circle is 140 units wide.
    rect->sizeDelta = circle ? circle->Size() * 0.5f : engine::Vector2{length, length};
  }
  // The second button takes the frame's size, so the tap area covers the frame even where the
  // patch is smaller.
  SetMinRectSize(rect->sizeDelta);
}

void PictureDiff::SetMinRectSize(engine::Vector2 size) {
  if (engine::Button* button = _btnMinRect.Get()) RectOf(button)->sizeDelta = size;
}

// Stores the rest position in the local space of the frame in use. A passed-in frame may sit under
// another parent, where the same anchored position would land elsewhere, so it is placed by world
// position and its own local position is read back.
void PictureDiff::SetFrameSpritePos(engine::Vector2 pos) {
  if (engine::Image* local = ImgLocalFrame.Get()) {
    engine::RectTransform* rect = RectOf(local);
    rect->anchoredPosition = pos;
    const engine::Vector2 p = rect->LocalPosition();
    _imgFramePosition = {p.x, p.y, 0};
    if (!isLocalFrame && curImgFrame) {
      engine::RectTransform* pooled = RectOf(curImgFrame.Get());
      pooled->SetPosition(rect->Position());
      const engine::Vector2 q = pooled->LocalPosition();
      _imgFramePosition = {q.x, q.y, 0};
    }
  }
  if (engine::Image* cheat = ImgCheatFrame.Get()) RectOf(cheat)->anchoredPosition = pos;
  if (engine::Button* button = _btnMinRect.Get()) RectOf(button)->anchoredPosition = pos;
}

void PictureDiff::ShowFrame(bool putOnTop) {
  engine::Image* frame = ImgFrame();
  if (!frame) return;
  if (putOnTop && !isLocalFrame) frame->GetGameObject()->SetAsLastSibling();
  frame->SetEnabled(true);
  IsShow = true;
  engine::RectTransform* rect = RectOf(frame);
  const engine::Vector3 rest = rect->localScale;
  engine::Tweens::KillTweensOf(rect);
  engine::Sequence::Create()
      .Append(engine::Tweens::Scale(rect, rest * 1.05f, 0.1f))
      .Append(engine::Tweens::Scale(rect, rest, 0.1f));
  SetCheatFrame(false);
  // As first sibling the found item lies beneath the others, so an overlapping one still to be
  // found gets the tap.
  GetGameObject()->SetAsFirstSibling();
}

void PictureDiff::ImmediatelyShowFrame() {
  // Set before the frame check, so the item counts as found even with no frame to show; ShowFrame
  // returns without setting it in that case.
  IsShow = true;
  engine::Image* frame = ImgFrame();
  if (!frame) return;
  if (!isLocalFrame) frame->GetGameObject()->SetAsLastSibling();
  frame->SetEnabled(true);
}

void PictureDiff::HideFrame() {
  // The item's own frame goes off too, since ImgFrame may give a passed-in one.
  if (engine::Image* local = ImgLocalFrame.Get()) local->SetEnabled(false);
  if (engine::Image* frame = ImgFrame()) frame->SetEnabled(false);
  IsShow = false;
}

void PictureDiff::Show() { GetGameObject()->SetActive(true); }

void PictureDiff::Hide() {
  HideFrame();
  GetGameObject()->SetActive(false);
}

void PictureDiff::SetFrameColor(engine::Color color) {
  if (engine::Image* frame = ImgFrame()) frame->color = color;
}

void PictureDiff::SetCheatFrame(bool show) {
  if (engine::Image* cheat = ImgCheatFrame.Get()) cheat->SetEnabled(show);
}

void PictureDiff::ClickDiff() {
  if (engine::Input::TouchCount() > 1) return;
  if (IsShow) {
    engine::Image* frame = ImgFrame();
    if (!frame) return;
    engine::RectTransform* rect = RectOf(frame);
    engine::Tweens::KillTweensOf(rect);
    const engine::Vector2 rest{_imgFramePosition.x, _imgFramePosition.y};
    // Back to rest before a new shake, or quick repeated taps would start from a shaken place and
    // let the frame drift.
    rect->SetLocalPosition(rest);
    engine::Ref<engine::RectTransform> target(rect);
    engine::Tweens::Shake([target] { return target ? engine::Vector3{target->LocalPosition().x, target->LocalPosition().y, 0}
                                                   : engine::Vector3{}; },
                          [target](engine::Vector3 p) {
                            if (target) target->SetLocalPosition({p.x, p.y});
                          },
                          0.5f, engine::Vector3{10, 10, 0}, engine::ShakeOptions{10, 90, false, true})
        .SetTarget(rect)
        .SetLink(rect->GetGameObject())
        .OnComplete([target, rest] {
          if (target) target->SetLocalPosition(rest);
        });
    // A found item stops here, so the click action does not run for it again.
    return;
  }
  // The action runs before the event, so listeners see the item as the action left it.
  if (_clickAction) _clickAction(*this);
  EventMgr::Instance().Raise(EventDiffClick(this));
  if (!LevelManager::Instance().IsShowTip) VibrationController::Instance().Vibration_LightImpact();
}

engine::Vector3 PictureDiff::WorldPosition() const {
  // The patch is preferred because InitDiff positions the patch, not the item's own object.
  const engine::Component* placed = ImgDiff ? static_cast<const engine::Component*>(ImgDiff.Get()) : this;
  return engine::RectTransform::Of(placed->GetGameObject())->Position();
}

// Orders by world x, then y, with -1, 0 or 1 as the result: (100, 50) comes before (100, 80). Two
// different items at the same place compare as equal, since DiffID plays no part.
int PictureDiff::CompareTo(const PictureDiff& other) const {
  const engine::Vector3 a = WorldPosition();
  const engine::Vector3 b = other.WorldPosition();
  if (a.x != b.x) return a.x < b.x ? -1 : 1;
  if (a.y != b.y) return a.y < b.y ? -1 : 1;
  return 0;
}

}  // namespace game
