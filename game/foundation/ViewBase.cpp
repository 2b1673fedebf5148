/*
 * Takes a screen through opening and closing. InitView has to come first, because it records the
 * rest position that the MoveFade animations work from. Show runs the screen's own OnShow and then
 * the declared animation; Close runs OnClose, then its animation, and ends in CloseFinished, which
 * calls the close action and hands the screen to the manager. Two flags, shown and animating,
 * guard both ways. Animation callbacks hold a Ref and test it, since the screen may be gone when
 * they run.
 */
#include "game/foundation/ViewBase.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/CommonAnimMgr.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/GroupFaderExtensions.h"
#include "game/foundation/TransformExtension.h"
#include "game/foundation/ViewMgr.h"

namespace game {
namespace {

// Vertical offset of the MoveFade animations, in the parent's units.
constexpr float kMoveFadeOffset = 300;
const engine::Vector3 kShakeLow{0.95f, 0.95f, 0.95f};
const engine::Vector3 kOne{1, 1, 1};

}  // namespace

// The flags, the fader, the sequence and the close action belong to one live screen, so a copy
// starts with their defaults.
ViewBase::ViewBase(const ViewBase& other)
    : engine::Component(other), IView(other), PanelAnimRoot(other.PanelAnimRoot), _viewAnimTime(other._viewAnimTime) {}

void ViewBase::Describe(engine::ComponentSchema& schema) {
  schema.Field("PanelAnimRoot", &ViewBase::PanelAnimRoot).Field("_viewAnimTime", &ViewBase::_viewAnimTime);
}

// The layout's panel wins, then the rectangle stored by InitView; the last lookup serves calls
// made before InitView.
engine::RectTransform* ViewBase::AnimTarget() {
  if (engine::RectTransform* panel = PanelAnimRoot.Get()) return panel;
  if (engine::RectTransform* own = _rect.Get()) return own;
  return engine::RectTransform::Of(GetGameObject());
}

engine::CanvasGroup* ViewBase::ViewCanvasGroup() {
  if (engine::CanvasGroup* group = _viewCanvasGroup.Get()) return group;
  _viewCanvasGroup = TransformExtension::GetOrAddComponent<engine::CanvasGroup>(engine::RectTransform::Of(GetGameObject()));
  return _viewCanvasGroup.Get();
}

void ViewBase::StopSequence() {
  if (_viewSequence) _viewSequence.Kill();
  _viewSequence = {};
}

// typeid of the object gives its concrete class, so code in this base finds the declaration of the
// derived screen.
const ViewDeclaration* ViewBase::Declared() const { return ViewMgr::DeclarationOf(typeid(*this)); }

std::string ViewBase::ViewName() const {
  const ViewDeclaration* declaration = Declared();
  if (!declaration) return {};
  // The class name stands in only when no name was given; a name given as "" stays empty.
  return declaration->attribute.ViewName.value_or(declaration->className);
}

EViewLayer ViewBase::ViewLayer() const {
  const ViewDeclaration* declaration = Declared();
  return declaration ? declaration->attribute.ViewLayer : ViewAttribute{}.ViewLayer;
}

EViewShow ViewBase::ViewShow() const {
  const ViewDeclaration* declaration = Declared();
  return declaration ? declaration->attribute.ViewShow : ViewAttribute{}.ViewShow;
}

EViewClose ViewBase::ViewClose() const {
  const ViewDeclaration* declaration = Declared();
  return declaration ? declaration->attribute.ViewClose : ViewAttribute{}.ViewClose;
}

bool ViewBase::DontDestroy() const {
  const ViewDeclaration* declaration = Declared();
  return declaration && declaration->attribute.DontDestroy;
}

void ViewBase::InitView() {
  _rect = engine::RectTransform::Of(GetGameObject());
  // Recorded before OnInitView, so a move made there does not count as the rest position. `_rect`
  // is set first because AnimTarget may return it.
  _viewInitAnchorPos = AnimTarget()->anchoredPosition;
  OnInitView();
}

void ViewBase::Show(const ViewArgs& args) {
  if (_playAniamtion || _isActived) return;
  // Set before the screen's own code runs, so a Show called from inside OnShow returns at once.
  _isActived = true;
  GetGameObject()->SetAsLastSibling();
  OnShowWith(args);

  StopSequence();
  _playAniamtion = true;
  engine::RectTransform* target = AnimTarget();
  engine::CanvasGroup* group = ViewCanvasGroup();
  engine::Ref<ViewBase> self(this);
  auto finished = [self] {
    if (ViewBase* view = self.Get()) view->OpenFinished();
  };

  switch (ViewShow()) {
    case EViewShow::None:
      GroupFaderExtensions::SetData(group, 1, true, true);
      // Nothing will complete here, so the flag is lowered by hand; left up, it would make Show
      // and Close return at their guards.
      _playAniamtion = false;
      return;
    case EViewShow::Fade:
      GroupFaderExtensions::SetData(group, 0, true, true);
      // The fade is not part of `_viewSequence`, so StopSequence does not reach an earlier one; it
      // is stopped through the group instead.
      engine::Tweens::KillTweensOf(group);
      engine::Tweens::Alpha(group, 1, _viewAnimTime).SetEase(engine::Ease::InQuad).OnComplete(finished);
      return;
    case EViewShow::Scale:
    case EViewShow::FullScreen:
      GroupFaderExtensions::SetData(group, 1, true, true);
      CommonAnimMgr::Instance().PlayViewAnim(target, ViewShow(), std::nullopt, 0, finished);
      return;
    case EViewShow::Shake:
      GroupFaderExtensions::SetData(group, 1, true, true);
      // Goes 0.95, 1, 0.95, 1 in 0.3 + 0.3 + 0.2 = 0.8 s, whatever `_viewAnimTime` says.
      target->localScale = kShakeLow;
      _viewSequence = engine::Sequence::Create();
      _viewSequence.Append(engine::Tweens::Scale(target, kOne, 0.3f))
          .Append(engine::Tweens::Scale(target, kShakeLow, 0.3f))
          .Append(engine::Tweens::Scale(target, kOne, 0.2f))
          .SetEase(engine::Ease::InOutSine)
          .SetLink(GetGameObject())
          .OnComplete(finished);
      return;
    case EViewShow::MoveFade:
      GroupFaderExtensions::SetData(group, 0, true, true);
      // Counted from the recorded rest position, not the present one, so repeated openings do not
      // add up: a rest y of 50 starts at 350 and slides back to 50.
      target->anchoredPosition = _viewInitAnchorPos + engine::Vector2{0, kMoveFadeOffset};
      _viewSequence = engine::Sequence::Create();
      _viewSequence.Append(engine::Tweens::AnchorPosY(target, _viewInitAnchorPos.y, _viewAnimTime))
          .Join(engine::Tweens::Alpha(group, 1, _viewAnimTime))
          .SetLink(GetGameObject())
          .OnComplete(finished);
      return;
  }
  // Reached only by a value that no case handles; the screen then counts as open without an
  // animation.
  _playAniamtion = false;
}

void ViewBase::OpenFinished() {
  if (engine::CanvasGroup* group = _viewCanvasGroup.Get()) group->blocksRaycasts = true;
  _playAniamtion = false;
}

void ViewBase::Close() {
  if (_playAniamtion || !_isActived) return;
  OnClose();

  StopSequence();
  _playAniamtion = true;
  engine::CanvasGroup* group = ViewCanvasGroup();
  // Sets full alpha, from which the Fade and MoveFade cases go down to 0.
  GroupFaderExtensions::SetData(group, 1, false, false);
  engine::RectTransform* root = AnimTarget();
  engine::Ref<ViewBase> self(this);
  engine::Ref<engine::RectTransform> rootRef(root);

  switch (ViewClose()) {
    case EViewClose::None:
      CloseFinished();
      return;
    case EViewClose::Fade:
      engine::Tweens::KillTweensOf(group);
      engine::Tweens::Alpha(group, 0, _viewAnimTime).SetEase(engine::Ease::OutQuad).OnComplete([self] {
        if (ViewBase* view = self.Get()) view->CloseFinished();
      });
      return;
    case EViewClose::Scale: {
      root->localScale = kOne;
      // Two halves and one whole make twice `_viewAnimTime`: 0.15 + 0.15 + 0.3 = 0.6 s at the
      // default.
      float half = _viewAnimTime / 2;
      _viewSequence = engine::Sequence::Create();
      _viewSequence.Append(engine::Tweens::Scale(root, engine::Vector3{1.1f, 0.9f, 1}, half))
          .Append(engine::Tweens::Scale(root, engine::Vector3{0.9f, 1.1f, 1}, half))
          .Append(engine::Tweens::Scale(root, engine::Vector3{0, 0, 0}, _viewAnimTime))
          .SetEase(engine::Ease::InOutSine)
          .SetLink(GetGameObject())
          .OnComplete([self, rootRef] {
            // A screen that survives closing is shown again as it stands, and the None and Fade
            // openings do not set the scale, so it would reopen at size zero.
            if (engine::RectTransform* back = rootRef.Get()) back->localScale = kOne;
            if (ViewBase* view = self.Get()) view->CloseFinished();
          });
      return;
    }
    case EViewClose::MoveFade: {
      engine::Vector2 initial = _viewInitAnchorPos;
      _viewSequence = engine::Sequence::Create();
      _viewSequence.Append(engine::Tweens::AnchorPosY(root, initial.y + kMoveFadeOffset, _viewAnimTime))
          .Join(engine::Tweens::Alpha(group, 0, _viewAnimTime))
          .SetLink(GetGameObject())
          .OnComplete([self, rootRef, initial] {
            // Puts the panel back for a later opening whose animation does not set the position;
            // it would otherwise appear 300 units off.
            if (engine::RectTransform* back = rootRef.Get()) back->anchoredPosition = initial;
            if (ViewBase* view = self.Get()) view->CloseFinished();
          });
      return;
    }
  }
  CloseFinished();
}

void ViewBase::CloseFinished() {
  // The close action may destroy this screen at once.
  auto keep = shared_from_this();
  GroupFaderExtensions::Disable(_viewCanvasGroup.Get());
  // Both flags fall before the close action runs, so an action that reopens the screen gets past
  // the guard in Show.
  _playAniamtion = false;
  _isActived = false;
  // Dropped without a Kill, as the sequence has completed by now or was never made.
  _viewSequence = {};
  // Taken before it runs, so a close action that sets a new one (by reopening the screen) keeps it.
  std::function<void()> action = std::move(_viewCloseAction);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  _viewCloseAction = nullptr;
  if (action) {
    try {
      action();
    } catch (const std::exception& e) {
      // A failing action is logged and reported but goes no further, so the handover to the
      // manager below still happens.
      GameLog::LogError("View", ViewName() + " close action failed: " + e.what());
      FirebaseExtension::LogException(e);
    }
  }
  if (ViewMgr* manager = ViewMgr::Instance()) {
    manager->RemoveView(this, DontDestroy());
  } else if (!DontDestroy() && GetGameObject()) {
    // With no manager to do it, the screen removes its own object, unless it is declared to
    // survive closing.
    engine::Destroy(GetGameObject());
  }
}

void ViewBase::Back() { CloseSelf(); }

engine::Vector2 ViewBase::GetViewSize() {
  // The parent is looked up while the Ref is empty and then kept, but its size is read at each
  // call, so a resized parent gives the new size. Without a parent the result is 0 by 0.
  if (!parentRectTransform) {
    engine::GameObject* parent = GetGameObject() ? GetGameObject()->Parent() : nullptr;
    if (parent) parentRectTransform = engine::RectTransform::Of(parent);
  }
  engine::RectTransform* parentRect = parentRectTransform.Get();
  return parentRect ? parentRect->Size() : engine::Vector2{0, 0};
}

void ViewBase::CloseSelf() { Close(); }

void ViewBase::Destroy() {
  if (GetGameObject()) engine::DestroyImmediate(GetGameObject());
}

void ViewBase::SetCloseAction(std::function<void()> action) { _viewCloseAction = std::move(action); }

void ViewBase::SetViewClickable(bool clickable) { ViewCanvasGroup()->blocksRaycasts = clickable; }

void ViewBase::SetViewClickActive(bool active) {
  engine::CanvasGroup* group = ViewCanvasGroup();
  group->interactable = active;
  group->blocksRaycasts = active;
}

}  // namespace game
