/*
 * Decides whether a daily task can be offered now and builds the text shown for it. Both answers
 * start from the task's kind; the check also weighs the remote switches and the levels left
 * against the steps the task still needs. Nothing is kept here between calls, so an answer holds
 * only for the configuration and progress at that moment.
 */
#include "game/progression/DailyTaskConfiguration.h"

#include <exception>

#include "game/catalogue/FunctionRemoteConfig.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/MainLevelManager.h"
#include "game/catalogue/RemoteConfigManager.h"
#include "game/catalogue/SpecialLevelConfig.h"
#include "game/catalogue/SpecialLevelManager.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/GameLog.h"
#include "game/foundation/ILTranslate.h"
#include "game/progression/UserInfoManager.h"

namespace game {

bool DailyTaskConfiguration::IsTaskAdd(const DailyTask& task) {
  try {
    const int id = static_cast<int>(task.taskID);
    // Id 9, playAtlasLevel, is a declared kind but is refused here together with 0 and negative
    // ids, before any configuration is read.
    if (id < 1 || id > 8) return false;
    // A target of 5 with a schedule of 3 leaves 2, the least number of unplayed levels the two
    // level kinds below ask for.
    const int left = task.taskTarget - task.taskSchedule;
    switch (task.taskID) {
      case EDailyTaskConfiguration::playEventLevel:
        return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenEvent;
      case EDailyTaskConfiguration::playSpecialLevel: {
        // Read without loading: before the special list is read no picture counts as left.
        const SpecialLevelConfig* list = SpecialLevelManager::Instance().CurrentConfig();
        // With 40 listed and 38 played, 2 are left, so a task needing 2 passes and one needing 3
        // does not.
        const int specialLeft = list ? list->LevelCount() - SpecialLocalData::Instance().SpecialData.PlayedLevelCount : 0;
        return GameConfig::GetConfig<FunctionRemoteConfig>()->isOpenAtlasSystem && specialLeft >= left;
      }
      case EDailyTaskConfiguration::playMainLevel:
        return MainLevelManager::MaxLevel() - UserInfoManager::Instance().Level() >= left;
      default:
        return true;
    }
  } catch (const std::exception& e) {
    // An exception from a configuration or manager hides the task instead of reaching the caller.
    GameLog::LogError("DailyTaskConfiguration", std::string("IsTaskAdd: ") + e.what());
    return false;
  }
}

std::string DailyTaskConfiguration::GetTaskNameDetail(const DailyTask& task) {
  const char* term = nullptr;
  bool withTarget = true;
  switch (task.taskID) {
    case EDailyTaskConfiguration::logGame: term = "Task/task_log_game"; withTarget = false; break;
    case EDailyTaskConfiguration::useHide: term = "Task/task_use_tools"; break;
    case EDailyTaskConfiguration::clickDiff: term = "Task/task_different"; break;
    case EDailyTaskConfiguration::watchVideo: term = "Task/task_watch_ad"; withTarget = false; break;
    case EDailyTaskConfiguration::playEventLevel: term = "Task/task_event_level"; break;
    case EDailyTaskConfiguration::scaleImage: term = "Task/task_scale_image"; break;
    case EDailyTaskConfiguration::playSpecialLevel: term = "Task/task_play_Special"; break;
    case EDailyTaskConfiguration::playMainLevel: term = "Task/task_play_main"; break;
    default: return {};
  }
  std::string text = ILTranslate::Translate(term);
  if (withTarget && !text.empty()) {
    const std::string target = std::to_string(task.taskTarget);
    // The search resumes behind the inserted number, so a text such as "{0}/{0}" with target 5
    // becomes "5/5" and inserted digits are not scanned again.
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + target.size()))
      text.replace(at, 3, target);
  }
  return text;
}

std::string DailyTaskConfiguration::GetDefaultTask() { return RemoteConfigManager::DefaultDailyTasks(); }

}  // namespace game
