/*
 * Ties the daily-task button to the player's progress and the state of the tasks. IsUnlocked
 * decides whether the widget exists on screen at all, and CheckTaskBtnActive whether there is
 * something to claim.
 */
#include "game/progression/widgets/TaskButton.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TaskView.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

void TaskButton::Describe(engine::ComponentSchema& schema) {
  schema.Field("_taskListbtn", &TaskButton::_taskListbtn).Field("_imgRedPoint", &TaskButton::_imgRedPoint);
}
SPOTDIFF_COMPONENT(TaskButton, "TaskButton");

void TaskButton::Init() {
  if (engine::Button* button = _taskListbtn.Get()) {
    // Clearing first lets Init run again without one click opening the screen twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([] { ViewMgr::Instance()->ShowView<TaskView>(); });
  }
}

bool TaskButton::CheckTaskBtnActive() {
  // The list is only looked at once it has been read; until then nothing counts as claimable.
  if (!TaskManager::IsReadData()) return false;
  const auto& tasks = TaskManager::DailyTasks();
  return std::any_of(tasks.begin(), tasks.end(),
                     [](const auto& t) { return t->status == EDailyTaskStatus::Complete; });
}

void TaskButton::RefreshRedPoint() {
  if (engine::Image* dot = _imgRedPoint.Get()) dot->GetGameObject()->SetActive(CheckTaskBtnActive());
}

bool TaskButton::IsUnlocked() {
  // The sum must exceed 10: 4 event levels and level 6 stay hidden, 4 and level 7 unlock.
  return ProgressionHooks::EventLevelsWon() + UserInfoManager::Instance().Level() > kUnlockCount;
}

void TaskButton::SetButtonActive() {
  const bool unlocked = IsUnlocked();
  const bool active = unlocked && CheckTaskBtnActive();
  if (engine::Button* button = _taskListbtn.Get()) button->GetGameObject()->SetActive(active);
  if (engine::Image* dot = _imgRedPoint.Get()) dot->GetGameObject()->SetActive(active);
  // The whole widget follows the unlock alone, while button and dot above also need a claimable
  // task.
  GetGameObject()->SetActive(unlocked);
}

void TaskButton::SetInteractable(bool on) {
  if (engine::Button* button = _taskListbtn.Get()) button->SetInteractable(on);
}

}  // namespace game
