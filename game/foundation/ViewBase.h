#pragma once
// The base of every screen: a component on the screen's root UI object, declared to the
// screen manager with a ViewAttribute, which also holds the screen's constants (its name, layer,
// animations and whether it survives closing; an undeclared class has the defaults). It runs
// the open and close animations, ignores an opening while the screen is shown or animating and
// a closing while it is hidden or animating, and hands the screen back to the manager at the end
// of a close.
//
// A concrete screen derives through engine::Behaviour so its layout template can be copied:
//
//   class MainView : public engine::Behaviour<MainView, game::ViewBase> { ... };
//
// Its layout names it as a component type (ViewMgr::RegisterViewClass registers it, with the
// fields the class describes) and may set "PanelAnimRoot" (a reference) and "_viewAnimTime".
//
// A screen without opening arguments overrides OnShow(); one with arguments derives from
// ViewWithArgs<ItsArgs> and overrides OnShow(const ItsArgs&), so ViewMgr::ShowView<T> takes
// exactly that type.
#include <functional>
#include <stdexcept>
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

struct ViewDeclaration;

class ViewBase : public engine::Component, public IView {
 public:
  using Args = NoViewArgs;

  // The part of the screen that moves and scales in the animations; the screen's own rectangle when empty.
  engine::Ref<engine::RectTransform> PanelAnimRoot;
  // The parent's rectangle, looked up on first use by GetViewSize.
  engine::Ref<engine::RectTransform> parentRectTransform;

  // From the class's declaration.
  std::string ViewName() const final;
  EViewLayer ViewLayer() const final;
  EViewShow ViewShow() const final;
  EViewClose ViewClose() const final;
  bool DontDestroy() const final;

  void InitView() final;
  void Show(const ViewArgs& args) final;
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
  virtual void OnShow() = 0;
  virtual void OnClose() = 0;

  std::function<void()> _viewCloseAction;
  bool _isActived = false;
  engine::Ref<engine::RectTransform> _rect;

 private:
  // Hands the opening arguments to the screen's own OnShow.
  virtual void OnShowWith(const ViewArgs&) { OnShow(); }
  const ViewDeclaration* Declared() const;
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

// The base of a screen that opens with arguments of type A, on ViewBase or on a base of its kind of
// screen (which derives from ViewBase).
template <class A, class Base = ViewBase>
class ViewWithArgs : public Base {
 public:
  using Args = A;

 protected:
  using Base::Base;
  ViewWithArgs() = default;
  ViewWithArgs(const ViewWithArgs& other) = default;

  virtual void OnShow(const A& args) = 0;

 private:
  void OnShow() final {}
  void OnShowWith(const ViewArgs& args) final {
    const A* given = args.Get<A>();
    // The screen manager checks this before opening; a direct Show without them is a programming error.
    if (!given) throw std::invalid_argument(this->ViewName() + " was shown without its opening arguments");
    OnShow(*given);
  }
};

}  // namespace game
