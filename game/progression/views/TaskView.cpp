/*
 * Runs the daily-task screen: one TaskItem row for each listed task, plus a countdown to midnight.
 * OnInitView creates the rows and registers UpdateTime with CoroutineTools; OnShow binds the
 * existing rows to the current tasks by position and adds or removes rows to fit. The event task
 * is left out while events are closed to the player. The order of taskItems matches the rows on
 * screen, and after a claim RefreshPos also saves it as the task order.
 */
#include "game/progression/views/TaskView.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewWidgets.h"
#include "game/integration/Analytics.h"
#include "game/progression/DailyTask.h"
#include "game/progression/TaskManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/TaskItem.h"
#include "game/progression/widgets/ItemLabelView.h"
#include "game/progression/ProgressionHooks.h"

namespace game {

void TaskView::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("closeButton", &TaskView::closeButton)
      .Field("taskItemTemplate", &TaskView::taskItemTemplate)
      .Field("itemRoot", &TaskView::itemRoot)
      .Field("loading", &TaskView::loading)
      .Field("timeText", &TaskView::timeText)
      .Field("timeGroup", &TaskView::timeGroup)
      .Field("_itemLabelView", &TaskView::_itemLabelView)
      .Field("notCompleteColor", &TaskView::notCompleteColor)
      .Field("completeColor", &TaskView::completeColor)
      .Field("notCompleteBg", &TaskView::notCompleteBg)
      .Field("completeBg", &TaskView::completeBg)
      .Field("notCompleteFontSize", &TaskView::notCompleteFontSize)
      .Field("completeFontSize", &TaskView::completeFontSize)
      .Field("taskItems", &TaskView::taskItems);
}

std::string TaskView::TimeText(int hour, int minute) {
  // Minutes left until midnight, carried into the hours: 10:00 leaves 14 h 0 m.
  const int left = 24 * 60 - (hour * 60 + minute);
  // The units and their order are the language's: "{0} h {1} m", "{0}時間{1}分".
  std::string text = ILTranslate::Translate("task_time_left");
  // Each placeholder is searched for separately, so a translation may swap them or leave one out.
  // At 22:45 there are 75 minutes left, which fills in 1 and 15; at 0:00 the result is 24 and 0.
  const std::pair<std::string_view, std::string> parts[] = {{"{0}", std::to_string(left / 60)},
                                                            {"{1}", std::to_string(left % 60)}};
  for (const auto& [placeholder, value] : parts)
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text + " ";
}

bool TaskView::IsCanOpenEvent() {
  // The level has to be above the configured one: with a setting of 10, level 10 is still closed
  // and level 11 goes on to the second test.
  if (UserInfoManager::Instance().Level() <= RemoteConfigManager::Instance().eventsOpen()) return false;
  return ProgressionHooks::IsEventShown();
}

TaskItem* TaskView::CreateRow(const std::shared_ptr<DailyTask>& task) {
  engine::GameObject* rowTemplate = taskItemTemplate.Get();
  engine::GameObject* root = itemRoot.Get();
  if (!rowTemplate || !root) return nullptr;
  engine::GameObject* object = engine::Instantiate(rowTemplate, root);
  // Switched on explicitly because the template itself is never woken, and a copy starts in the
  // template's state.
  object->SetActive(true);
  TaskItem* row = object->GetComponent<TaskItem>();
  if (!row) return nullptr;
  row->InitData(task, this);
  taskItems.emplace_back(row);
  return row;
}

void TaskView::OnInitView() {
  if (engine::GameObject* group = timeGroup.Get()) group->SetActive(false);
  engine::Ref<TaskView> self(this);
  if (engine::Button* close = closeButton.Get()) close->onClick.AddListener([self] {
    if (self) self->CloseSelf();
  });

  if (engine::GameObject* placeholder = loading.Get()) engine::Destroy(placeholder);
  if (engine::GameObject* group = timeGroup.Get()) group->SetActive(true);
  const bool canOpenEvent = IsCanOpenEvent();
  for (const auto& task : TaskManager::DailyTasks()) {
    if (task->taskID == EDailyTaskConfiguration::playEventLevel && !canOpenEvent) continue;
    CreateRow(task);
  }
  if (CoroutineTools* tools = CoroutineTools::Instance()) {
    // The registration is built from the plain this pointer, so it must be withdrawn before the
    // view dies; _updating records that there is something to withdraw.
    tools->AddUpdateFunction(CoroutineTools::Action(this, &TaskView::UpdateTime));
    _updating = true;
  }
  // Set before the first UpdateTime, which compares the current day with it; otherwise that call
  // could take the unset value for a day change and redraw the rows.
  logTime = DateTime::Now();
  UpdateTime();
}

// Removes the same object and method pair that OnInitView added; a callback left behind would run
// on a destroyed view.
void TaskView::OnDestroy() {
  if (_updating)
    if (CoroutineTools* tools = CoroutineTools::Instance())
      tools->RemoveUpdateFunction(CoroutineTools::Action(this, &TaskView::UpdateTime));
  ViewBase::OnDestroy();
}

void TaskView::OnShow() {
  if (ItemLabelView* label = _itemLabelView.Get()) label->RefreshItem();
  const std::size_t existing = taskItems.size();
  std::size_t index = 0;
  const bool canOpenEvent = IsCanOpenEvent();
  for (const auto& task : TaskManager::DailyTasks()) {
    if (task->taskID == EDailyTaskConfiguration::playEventLevel && !canOpenEvent) continue;
    if (index < existing) {
      if (TaskItem* row = taskItems[index].Get()) row->InitData(task, this);
    } else {
      CreateRow(task);
    }
    // Counts shown tasks rather than places in the list, so a skipped event task leaves no gap
    // between rows.
    ++index;
  }
  // A shorter list (a fetch replaced the tasks) leaves rows of tasks that are gone: they go too.
  for (std::size_t i = index; i < taskItems.size(); ++i)
    if (TaskItem* row = taskItems[i].Get()) engine::Destroy(row->GetGameObject());
  // With five rows and three tasks, rows 3 and 4 were destroyed above and the list is cut to
  // three. The test matters when CreateRow failed: index is then past the size, and resize would
  // add empty entries.
  if (index < taskItems.size()) taskItems.resize(index);
  RefreshView();
  Analytics::DailyTaskImp();
}

void TaskView::RefreshView() {
  for (auto& row : taskItems)
    if (TaskItem* item = row.Get()) item->Refresh();
}

void TaskView::RefreshPos(TaskItem* row) {
  auto it = std::find_if(taskItems.begin(), taskItems.end(), [&](const auto& r) { return r.Get() == row; });
  if (it == taskItems.end()) return;
  // Copied before the erase, which invalidates the iterator.
  engine::Ref<TaskItem> moved = *it;
  taskItems.erase(it);
  taskItems.push_back(moved);
  // The scene order has to change along with the list, or the row would stay in its old place on
  // screen.
  if (row) row->GetGameObject()->SetAsLastSibling();
  TaskSystemData& stored = TaskSystemData::Instance();
  stored.dailyTasks.clear();
  for (auto& r : taskItems)
    if (TaskItem* item = r.Get(); item && item->Task()) stored.dailyTasks.push_back(item->Task());
  stored.Save();
}

void TaskView::UpdateTime() {
  const DateTime now = DateTime::Now();
  ViewWidgets::SetText(timeText.Get(), TimeText(now.Hour(), now.Minute()));
  if (!ExtensionFounction::SameDay(now, logTime)) {
    // Moving logTime forward makes the redraw happen once per day change instead of on each later
    // update. The rows redraw the tasks they already hold; a replaced list is bound in OnShow.
    logTime = now;
    RefreshView();
  }
}

}  // namespace game
