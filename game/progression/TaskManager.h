#pragma once
// The daily tasks of this process: built from a configuration list (the remote one, else the
// built-in one) and the stored progress, counted from every part of the game through
// AddTaskSchedule, kept in TaskSystemData. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "game/progression/DailyTask.h"

namespace game {

class TaskManager {
 public:
  // The start-up build from "new_daily_task"; only the first call acts.
  static void InitDailyTaskData();
  static bool IsInitialized();
  // The rebuild from "daily_task_V300" after a successful fetch; nothing before the start-up build.
  static void OnRemoteConfigFetchSuccess();

  // Adds progress to every current task of the kind; nothing before the list was read.
  static void AddTaskSchedule(EDailyTaskConfiguration taskID, int addCount);
  // Complete tasks first, then open ones, then claimed ones, each group in its previous order.
  static void SortDailyTasks();
  // Developer reset: every current task back to no progress (dates kept); saves.
  static void RestTasks();

  // The current valid tasks in display order, the same objects as the stored ones.
  static const std::vector<std::shared_ptr<DailyTask>>& DailyTasks();
  static bool IsReadData();
  // The shared owner of a current or stored task; null when there is none.
  static std::shared_ptr<DailyTask> FindShared(const DailyTask* task);

  // Builds from a configuration list text (rows of [id, target, coins, icon]); throws on a
  // malformed list, leaving the stored list as it was.
  static void GetFireStoreSucceed(const std::string& configurationText);

  static void Reset();

 private:
  static void ReadData();
};

}  // namespace game
