/*
 * Shows a completed task's icon badge for the length of an animation clip, then hides it and calls
 * back. SetTaskStartPos has to record the resting place before ResetTaskSlider puts the background
 * there, and SetIconImage has to have delivered a sprite before ShowTaskComplete has anything to
 * show. The icon's sprite is the state that links loading and showing.
 */
#include "game/play/widgets/TaskSettlementWidget.h"

#include "engine/core/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/OtherTools.h"

namespace game {

void TaskSettlementWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_taskSlider", &TaskSettlementWidget::_taskSlider)
      .Field("_taskCheckImage", &TaskSettlementWidget::_taskCheckImage)
      .Field("_taskIconImage", &TaskSettlementWidget::_taskIconImage)
      .Field("_taskCompleteText", &TaskSettlementWidget::_taskCompleteText)
      .Field("_taskBgCanvasGroup", &TaskSettlementWidget::_taskBgCanvasGroup)
      .Field("_taskCenterPos", &TaskSettlementWidget::_taskCenterPos)
      .Field("_taskSettlement", &TaskSettlementWidget::_taskSettlement)
      .Field("taskBg", &TaskSettlementWidget::taskBg)
      .Field("animator", &TaskSettlementWidget::animator);
}
SPOTDIFF_COMPONENT(TaskSettlementWidget, "TaskSettlementWidget");

namespace {
// The path hook is static and outlives any single widget, so the reset registry clears it.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { TaskSettlementWidget::CompletedTaskIconPath = nullptr; });
}  // namespace

void TaskSettlementWidget::SetTaskStartPos() {
  if (engine::RectTransform* bg = taskBg.Get()) _taskStartPos = bg->Position();
}

void TaskSettlementWidget::SetIconImage() {
  engine::Image* icon = _taskIconImage.Get();
  if (!icon) return;
  // Clearing first keeps an earlier task's icon from staying when there is no path now;
  // ShowTaskComplete reads the null sprite as nothing to show.
  icon->sprite = nullptr;
  const std::optional<std::string> path = CompletedTaskIconPath ? CompletedTaskIconPath() : std::nullopt;
  if (!path) return;
  engine::Ref<engine::Image> target(icon);
  OtherTools::GetSprite(*path, [target](std::shared_ptr<engine::Sprite> sprite) {
    // The image is looked up again through its Ref, so a sprite that arrives after the image is
    // gone is dropped.
    if (engine::Image* image = target.Get()) image->sprite = std::move(sprite);
  }, OtherTools::kIconBudget);
}

void TaskSettlementWidget::ResetTaskSlider() {
  if (engine::CanvasGroup* group = _taskBgCanvasGroup.Get()) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
  }
  if (engine::RectTransform* bg = taskBg.Get()) bg->SetPosition(_taskStartPos);
}

void TaskSettlementWidget::ShowTaskComplete(engine::Vector3 /*endPosition*/, std::function<void()> onComplete) {
  engine::Image* icon = _taskIconImage.Get();
  // Without an icon, which includes one whose sprite has not arrived yet, the callback runs at
  // once, so the caller's sequence still goes on.
  if (!icon || !icon->sprite) {
    if (onComplete) onComplete();
    return;
  }
  if (engine::CanvasGroup* group = _taskBgCanvasGroup.Get()) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  // Stays 0 when there is no animator; the hiding and the callback then still go through the
  // delayed call, with no clip time to wait for.
  float length = 0;
  if (engine::Animator* badge = animator.Get()) {
    badge->SetEnabled(true);
    length = badge->FirstClipLength();
  }
  engine::Ref<TaskSettlementWidget> self(this);
  engine::Tweens::DelayedCall(length, [self, onComplete = std::move(onComplete)] {
    if (TaskSettlementWidget* widget = self.Get()) {
      if (engine::Animator* badge = widget->animator.Get()) badge->SetEnabled(false);
      // The badge is hidden and back in place before onComplete runs, so the callback finds the
      // widget at rest.
      widget->ResetTaskSlider();
    }
    if (onComplete) onComplete();
  }).SetLink(GetGameObject());
}

}  // namespace game
