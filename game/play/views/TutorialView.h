#pragma once
// The tutorial overlay: dims everything, lifts one object of the screen below above the dimming,
// points at it with a bobbing arrow and a text bubble, and closes on a tap. A target with a
// button of its own must be pressed itself (its own click still does its work first); any other
// target is dismissed by a tap anywhere. Closing by a tap raises EventTutorialViewClose.
#include <string>
#include <utility>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct TutorialViewArgs {
  TutorialViewArgs(engine::RectTransform* target, bool isArrowUp, std::string txtContent)
      : target(target), isArrowUp(isArrowUp), txtContent(std::move(txtContent)) {}
  engine::Ref<engine::RectTransform> target;
  // Up: the arrow and the bubble sit below the target, pointing up at it.
  bool isArrowUp = false;
  std::string txtContent;
};

class TutorialView : public engine::Behaviour<TutorialView, ViewWithArgs<TutorialViewArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static constexpr float kBubblePadding = 149;
  static constexpr float kArrowBob = 35;
  static constexpr float kArrowBobTime = 0.5f;
  static constexpr float kScreenMargin = 60;

  // The lesson cannot be left halfway.
  void Back() override {}

  engine::Ref<engine::Button> _btnPanel;
  engine::Ref<engine::RectTransform> _rectTarget;
  engine::Ref<engine::RectTransform> _tipPanel;
  engine::Ref<engine::Text> _txtTip;
  engine::Ref<engine::RectTransform> _rectArrow;

  engine::RectTransform* Target() const { return _transTarget.Get(); }
  bool IsArrowUp() const { return _isArrowUp; }

  void OnTargetBtnClick();
  void OnClickTutorialPanel();

 protected:
  void OnInitView() override;
  void OnShow(const TutorialViewArgs& args) override;
  void OnClose() override;

 private:
  void ReturnTarget();
  void SetPanelTakesTaps(bool take);
  void KeepBubbleOnScreen(engine::RectTransform* bubble, engine::RectTransform* text);
  void PointArrow(bool up);
  bool BubbleFitsVertically() const;

  engine::Ref<engine::RectTransform> _transTarget;
  engine::Ref<engine::GameObject> _transTargetOldParent;
  int _transTargetOldIndex = -1;
  engine::Ref<engine::Button> _targetButton;
  int _targetClickListener = 0;
  bool _isArrowUp = false;
  std::string _txtContent;
  engine::Tween _arrowBob;
  bool _closingByTap = false;
  engine::TimerOwner _timers;
};

}  // namespace game
