#include "game/progression/TaskManager.h"

#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {
bool gInitialized = false;
}

void TaskManager::InitDailyTaskData() {
  if (gInitialized) return;
  gInitialized = true;
  SPOTDIFF_LOG("TaskManager", "daily tasks built");
}

bool TaskManager::IsInitialized() { return gInitialized; }

void TaskManager::Reset() { gInitialized = false; }

// The task list is not read yet, so no task takes progress.
void TaskManager::AddTaskSchedule(EDailyTaskConfiguration, int) {}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { TaskManager::Reset(); });
}  // namespace

}  // namespace game
