/*
 * Builds the daily tasks from configuration rows, carries stored progress over to them, and keeps
 * a display list that shares its task objects with the stored record. The start-up build and the
 * rebuild after a remote fetch both go through GetFireStoreSucceed, which parses, merges and
 * saves, then has ReadData fill the display list. When a text is rejected, the built-in list is
 * tried in its place. Progress is counted only once ReadData has found stored tasks. The state is
 * shared by the whole process and has no lock.
 */
#include "game/progression/TaskManager.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/progression/DailyTaskConfiguration.h"

namespace game {
namespace {

constexpr const char* kTag = "TaskManager";

// The display list and two separate flags: init means the start-up build was attempted, even if it
// failed, while isReadData means stored tasks were found and read.
struct State {
  std::vector<std::shared_ptr<DailyTask>> dailyTasks;
  bool isReadData = false;
  bool init = false;
};

// Created on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
State& S() {
  static State state;
  return state;
}

// Whole text only: "5x" or "" is no number.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number too large for int fails through ec, and trailing characters fail through ptr.
  return ec == std::errc() && ptr == end && !text.empty();
}

// Lets a row mix strings and integers: 5 and "5" both become "5", while a fraction, a boolean or
// null throws.
std::string CellText(const nlohmann::json& cell) {
  if (cell.is_string()) return cell.get<std::string>();
  if (cell.is_number_integer()) return std::to_string(cell.get<long long>());
  throw std::invalid_argument("task row cell is not a text: " + cell.dump());
}

// An empty, missing or unparsable text throws, as does a list that is not of rows.
std::vector<std::vector<std::string>> ParseConfiguration(const std::string& text) {
  std::string why;
  const nlohmann::json root = engine::ParsePlainJsonOrDiscarded(text, &why);
  if (root.is_discarded()) throw std::invalid_argument("task list is not valid JSON: " + why);
  std::vector<std::vector<std::string>> rows;
  // The JSON literal null counts as an empty list, the same as [], and not as an error.
  if (root.is_null()) return rows;
  if (!root.is_array()) throw std::invalid_argument("task list is not an array");
  for (const auto& row : root) {
    if (!row.is_array()) throw std::invalid_argument("task row is not an array: " + row.dump());
    std::vector<std::string> cells;
    for (const auto& cell : row) cells.push_back(CellText(cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Keeps the order within both groups: claimed A, open B, claimed C becomes B, A, C.
std::vector<std::shared_ptr<DailyTask>> MoveClaimedLast(std::vector<std::shared_ptr<DailyTask>> tasks) {
  std::stable_partition(tasks.begin(), tasks.end(),
                        [](const auto& t) { return t->status != EDailyTaskStatus::GetAward; });
  return tasks;
}

// The variable exists only so that the registration runs during static initialisation.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { TaskManager::Reset(); });

}  // namespace

void TaskManager::InitDailyTaskData() {
  State& s = S();
  if (s.init) return;
  try {
    std::string text = RemoteConfigManager::Instance().NewDefaultDailyTask();
    if (text.empty()) text = DailyTaskConfiguration::GetDefaultTask();
    GetFireStoreSucceed(text);
  } catch (const std::exception& e) {
    // A rejected list is reported and the built-in one tried; if that throws too it is only
    // logged, so start-up carries on.
    FirebaseExtension::LogException(e);
    try {
      GetFireStoreSucceed(DailyTaskConfiguration::GetDefaultTask());
    } catch (const std::exception& inner) {
      GameLog::LogError(kTag, std::string("built-in task list: ") + inner.what());
    }
  }
  // Set even when both attempts failed, so a second call does not retry, and the fetch handler may
  // act from here on.
  s.init = true;
}

bool TaskManager::IsInitialized() { return S().init; }

void TaskManager::OnRemoteConfigFetchSuccess() {
  State& s = S();
  if (!s.init) return;
  // A rebuild makes new task objects and ReadData appends whatever is not yet listed, so without
  // this the old tasks would stay beside the new ones.
  s.dailyTasks.clear();
  try {
    const std::string text = RemoteConfigManager::Instance().dailyTaskList();
    // An empty list parses without error and would replace the stored tasks with nothing; throwing
    // here leads to the built-in list instead.
    if (ParseConfiguration(text).empty()) throw std::invalid_argument("remote task list is empty");
    SPOTDIFF_LOG_WARNING(kTag, text);
    GetFireStoreSucceed(text);
  } catch (const std::exception& e) {
    SPOTDIFF_LOG_WARNING(kTag, std::string("remote task list not used: ") + e.what());
    try {
      GetFireStoreSucceed(DailyTaskConfiguration::GetDefaultTask());
    } catch (const std::exception& inner) {
      GameLog::LogError(kTag, std::string("built-in task list: ") + inner.what());
    }
  }
}

// Checks every row before touching the stored list. Progress passes to a new task only if kind and
// target both match: a stored task of kind 3, target 5 and progress 2 hands its 2 to a new row
// with 3 and 5, but a row with 3 and 6 starts from 0. Coins and icon always come from the new row.
void TaskManager::GetFireStoreSucceed(const std::string& configurationText) {
  SPOTDIFF_LOG(kTag, "获取任务数据成功");
  const auto rows = ParseConfiguration(configurationText);
  std::vector<std::shared_ptr<DailyTask>> built;
  for (const auto& row : rows) {
    if (row.size() < 4) throw std::invalid_argument("task row has fewer than four columns");
    int id = 0, target = 0, coins = 0;
    if (!ParseInt(row[0], id)) {
      GameLog::LogError(kTag, "task id is not a number: \"" + row[0] + "\"");
      // ParseInt may already have stored the leading digits, 5 for "5x", so the id is put back to
      // 0. The row is kept, whereas a bad target or coin count rejects the whole list.
      id = 0;
    }
    if (!ParseInt(row[1], target)) throw std::invalid_argument("task target is not a number: " + row[1]);
    if (!ParseInt(row[2], coins)) throw std::invalid_argument("task coins are not a number: " + row[2]);
    built.push_back(std::make_shared<DailyTask>(static_cast<EDailyTaskConfiguration>(id), target, coins, row[3]));
  }

  TaskSystemData& stored = TaskSystemData::Instance();
  for (const auto& task : built) {
    auto match = std::find_if(stored.dailyTasks.begin(), stored.dailyTasks.end(), [&](const auto& old) {
      return old && old->taskID == task->taskID && old->taskTarget == task->taskTarget;
    });
    if (match != stored.dailyTasks.end()) {
      task->taskSchedule = (*match)->taskSchedule;
      task->status = (*match)->status;
      task->dateTime = (*match)->dateTime;
    } else {
      SPOTDIFF_LOG(kTag, "ID:" + DailyTaskKindName(task->taskID) + ",Target:" + std::to_string(task->taskTarget) +
                             "没有找到匹配数据，任务重置");
      task->taskSchedule = 0;
      task->status = EDailyTaskStatus::NoComplete;
      task->dateTime = DateTime::Now();
    }
  }
  // Runs after the stored progress is copied in and before claimed tasks are moved last, so the
  // partition sees the status this call leaves behind.
  for (const auto& task : built) task->UpdateTask();
  stored.dailyTasks = MoveClaimedLast(std::move(built));
  stored.Save();
  ReadData();
}

void TaskManager::ReadData() {
  State& s = S();
  const auto& stored = TaskSystemData::Instance().dailyTasks;
  // isReadData is left as it was, so in a fresh process AddTaskSchedule goes on ignoring progress.
  if (stored.empty()) {
    SPOTDIFF_LOG_WARNING(kTag, "任务数量是0");
    return;
  }
  for (const auto& task : stored) {
    // Compares pointers, not contents: two separate tasks with equal fields both count as
    // unlisted.
    const bool listed = std::find(s.dailyTasks.begin(), s.dailyTasks.end(), task) != s.dailyTasks.end();
    if (!listed && DailyTaskConfiguration::IsTaskAdd(*task)) {
      s.dailyTasks.push_back(task);
    } else {
      SPOTDIFF_LOG_WARNING(kTag, "一个任务是无效的:" + DailyTaskKindName(task->taskID));
    }
    SPOTDIFF_LOG_WARNING(kTag, "任务:" + DailyTaskKindName(task->taskID));
  }
  s.isReadData = true;
  SortDailyTasks();
}

void TaskManager::AddTaskSchedule(EDailyTaskConfiguration taskID, int addCount) {
  State& s = S();
  if (!s.isReadData) return;
  // A completed task re-sorts the list, so walk a copy.
  const auto tasks = s.dailyTasks;
  for (const auto& task : tasks)
    if (task->taskID == taskID) task->AddTaskSchedule(addCount);
}

void TaskManager::SortDailyTasks() {
  State& s = S();
  std::vector<std::shared_ptr<DailyTask>> sorted;
  // One pass per status keeps the order inside each group; a task with a status not named here
  // would drop out of the list.
  for (EDailyTaskStatus status : {EDailyTaskStatus::Complete, EDailyTaskStatus::NoComplete, EDailyTaskStatus::GetAward})
    for (const auto& task : s.dailyTasks)
      if (task->status == status) sorted.push_back(task);
  s.dailyTasks = std::move(sorted);
}

void TaskManager::RestTasks() {
  for (const auto& task : S().dailyTasks) {
    task->taskSchedule = 0;
    task->status = EDailyTaskStatus::NoComplete;
  }
  TaskSystemData::Instance().Save();
}

const std::vector<std::shared_ptr<DailyTask>>& TaskManager::DailyTasks() { return S().dailyTasks; }

// Both tests are needed, because a rebuild empties the list while isReadData stays true.
bool TaskManager::IsReadData() { return !S().dailyTasks.empty() && S().isReadData; }

std::shared_ptr<DailyTask> TaskManager::FindShared(const DailyTask* task) {
  for (const auto& t : S().dailyTasks)
    if (t.get() == task) return t;
  // ReadData can leave a stored task out of the display list, so the stored list is searched as
  // well.
  for (const auto& t : TaskSystemData::Instance().dailyTasks)
    if (t.get() == task) return t;
  return nullptr;
}

// Clears only the process state, not the stored tasks; InitDailyTaskData can then act again.
void TaskManager::Reset() { S() = State(); }

}  // namespace game
