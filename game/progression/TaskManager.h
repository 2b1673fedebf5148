#pragma once
// Only the start-up entry exists so far; it acts once per process.
#include "game/progression/EDailyTaskConfiguration.h"

namespace game {

class TaskManager {
 public:
  static void InitDailyTaskData();
  static bool IsInitialized();
  static void Reset();
  // Progress for every current task of that kind; nothing before the task list has been read.
  static void AddTaskSchedule(EDailyTaskConfiguration taskID, int addCount);
};

}  // namespace game
