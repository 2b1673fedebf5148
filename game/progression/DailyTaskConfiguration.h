#pragma once
// The rules of the task kinds: which tasks are valid now, their display texts and the built-in list.
#include <string>

#include "game/progression/DailyTask.h"

namespace game {

class DailyTaskConfiguration {
 public:
  // Whether the task counts and is listed now (ids 1..8, with the remote switches and the levels left).
  static bool IsTaskAdd(const DailyTask& task);
  // The kind's translated text, "{0}" replaced by the target where the kind has one.
  static std::string GetTaskNameDetail(const DailyTask& task);
  // The built-in list as indented JSON: rows of [id, target, coins, icon].
  static std::string GetDefaultTask();
};

}  // namespace game
