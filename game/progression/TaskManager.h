#pragma once
// Only the start-up entry exists so far; it acts once per process.
namespace game {

class TaskManager {
 public:
  static void InitDailyTaskData();
  static bool IsInitialized();
  static void Reset();
};

}  // namespace game
