#pragma once
// The base of every screen: a component on the screen's root UI object, declared to the
// screen manager with a ViewAttribute. It runs the open and close animations, ignores an
// opening while the screen is shown or animating and a closing while it is hidden or
// animating, and hands the screen back to the manager at the end of a close.
//
// A concrete screen derives through engine::Behaviour so its layout template can be copied:
//
//   class MainView : public engine::Behaviour<MainView, game::ViewBase> { ... };
//
// Its layout names it as a component type (ViewMgr::RegisterViewClass registers it, with the
// fields the class describes) and may set "PanelAnimRoot" (a reference) and "_viewAnimTime".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/layout/LayoutProperty.h"
#include "game/foundation/IView.h"

namespace engine {
class CanvasGroup;
class ComponentSchema;
class RectTransform;
}  // namespace engine

namespace game {

class ViewBase : public engine::Component, public IView {
 public:
  // The part of the screen that moves and scales in the animations; the screen's own rectangle when empty.
  engine::Ref<engine::RectTransform> PanelAnimRoot;
  // The parent's rectangle, looked up on first use by GetViewSize.
  engine::Ref<engine::RectTransform> parentRectTransform;

  bool DontDestroy() const override { return false; }

  void InitView() final;
  void Show(const ViewDatas& datas) final;
  void Close() final;

  // The reaction to the back key while the screen is on top of the back stack.
  virtual void Back();

  bool IsActived() const { return _isActived; }
  // An open or close animation is running.
  bool IsPlayingAnimation() const { return _playAniamtion; }
  float ViewAnimTime() const { return _viewAnimTime; }
  // The screen's group fader, added when the object has none.
  engine::CanvasGroup* ViewCanvasGroup();
  // Width and height of the parent's rectangle.
  engine::Vector2 GetViewSize();
  void CloseSelf();
  // Destroys the screen's object at once: no animation, no manager bookkeeping.
  void Destroy();
  void SetCloseAction(std::function<void()> action);
  // Only whether the screen blocks and receives input.
  void SetViewClickable(bool clickable);
  // Interactable and blocks input together.
  void SetViewClickActive(bool active);

  // What a layout may set on every screen; a screen with fields of its own calls this first.
  static void Describe(engine::ComponentSchema& schema);

 protected:
  ViewBase() = default;
  // A copy of a layout template: only what the layout sets is taken.
  ViewBase(const ViewBase& other);

  virtual void OnInitView() = 0;
  virtual void OnShow(const ViewDatas& datas) = 0;
  virtual void OnClose() = 0;

  std::function<void()> _viewCloseAction;
  bool _isActived = false;
  engine::Ref<engine::RectTransform> _rect;

 private:
  engine::RectTransform* AnimTarget();
  void StopSequence();
  void OpenFinished();
  void CloseFinished();

  float _viewAnimTime = 0.3f;
  engine::Ref<engine::CanvasGroup> _viewCanvasGroup;
  engine::Vector2 _viewInitAnchorPos;
  engine::Sequence _viewSequence;
  bool _playAniamtion = false;
};

}  // namespace game
