#pragma once
// One daily task and its stored list. A task is a kind (the id every list and file uses), a
// target, the progress towards it and the coins it pays once claimed; it resets when its period
// (a day for every task the manager builds) has passed at the next build of the list.
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/DateTime.h"
#include "game/foundation/NativeDataBase.h"

namespace game {

// The task kinds; the number is the task id.
enum class EDailyTaskConfiguration : int {
  None = 0,
  logGame = 1,           // the home screen was created (once per launch)
  useHide = 2,           // a hint was used
  clickDiff = 3,         // a difference was found
  watchVideo = 4,        // a rewarded ad from the task screen paid out
  playEventLevel = 5,    // an event level was won
  scaleImage = 6,        // the first zoom gesture of a level ended
  playSpecialLevel = 7,  // a special level was won or skipped
  playMainLevel = 8,     // a main, hard or super-hard level was won
  playAtlasLevel = 9,    // a collection level was won or skipped (reported, never valid)
};

enum class EDailyTaskStatus : int { NoComplete = 0, Complete = 1, GetAward = 2 };
enum class ETaskTimeType : int { Day = 0, Week = 1, Month = 2 };

// "logGame", "watchVideo", ...; the number for an id outside the kinds.
std::string DailyTaskKindName(EDailyTaskConfiguration id);

class DailyTask {
 public:
  DailyTask() = default;
  // A new task: no progress, not complete, its period starting now.
  DailyTask(EDailyTaskConfiguration taskID, int target, int award, std::string imageName,
            ETaskTimeType timeType = ETaskTimeType::Day);

  EDailyTaskConfiguration taskID = EDailyTaskConfiguration::None;
  int awardIcon = 0;     // coins paid when claimed
  int taskTarget = 0;    // progress needed
  int taskSchedule = 0;  // progress so far, 0..taskTarget
  std::string imageName;
  EDailyTaskStatus status = EDailyTaskStatus::NoComplete;
  ETaskTimeType timeType = ETaskTimeType::Day;
  DateTime dateTime;  // local; start of the current period

  // Persistent folder + "/DailyTask/" + imageName.
  std::string ImageFilePath() const;
  // The content root + "/jix/daily_task_resource/" + imageName.
  std::string ImageUrl() const;

  // Adds progress; reaching the target completes the task. Saves the stored list.
  void AddTaskSchedule(int addCount);
  // Claims a complete task: its coins, else 0 with nothing changed.
  int GetAwardIcon();
  // Starts the task again when its period has passed.
  void UpdateTask();
  void RestTaskData();
  static void SaveTaskData();
};

// The stored progress, "NativeData/TaskSystemData.json". A member of the engine's WriteGroup: a
// save inside an open group (a win's) is written by the group's commit, with the level it counts.
class TaskSystemData : public NativeDataBase<TaskSystemData> {
 public:
  std::vector<std::shared_ptr<DailyTask>> dailyTasks;

  void Save() override;

  // Progress above the target is lowered to it and completes the task; a task below its target
  // is not complete. Saves when anything changed.
  void Init() override;
};

namespace detail {
// "2024-03-05T17:08:09.0000000+02:00": the local time with the clock's offset.
std::string FormatTaskDateTime(const DateTime& local);
// Back to local time of the clock; a text without an offset is taken as local.
DateTime ParseTaskDateTime(const std::string& text);
}  // namespace detail

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const DailyTask& task) {
  j = BasicJsonType::object();
  j["taskID"] = static_cast<int>(task.taskID);
  j["awardIcon"] = task.awardIcon;
  j["taskTarget"] = task.taskTarget;
  j["taskSchedule"] = task.taskSchedule;
  j["imageName"] = task.imageName;
  j["status"] = static_cast<int>(task.status);
  j["timeType"] = static_cast<int>(task.timeType);
  j["dateTime"] = detail::FormatTaskDateTime(task.dateTime);
}

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, DailyTask& task) {
  if (!engine::json_detail::BeginRecord(j, "DailyTask")) return;
  int id = 0, status = 0, timeType = 0;
  engine::JsonReadMember(j, "taskID", id);
  engine::JsonReadMember(j, "awardIcon", task.awardIcon);
  engine::JsonReadMember(j, "taskTarget", task.taskTarget);
  engine::JsonReadMember(j, "taskSchedule", task.taskSchedule);
  engine::JsonReadMember(j, "imageName", task.imageName);
  engine::JsonReadMember(j, "status", status);
  engine::JsonReadMember(j, "timeType", timeType);
  task.taskID = static_cast<EDailyTaskConfiguration>(id);
  // Unknown states and periods read as the first one rather than as values no code handles.
  task.status = status >= 0 && status <= 2 ? static_cast<EDailyTaskStatus>(status) : EDailyTaskStatus::NoComplete;
  task.timeType = timeType >= 0 && timeType <= 2 ? static_cast<ETaskTimeType>(timeType) : ETaskTimeType::Day;
  if (auto it = j.find("dateTime"); it != j.end() && it->is_string())
    task.dateTime = detail::ParseTaskDateTime(it->template get<std::string>());
}

template <typename BasicJsonType>
void to_json(BasicJsonType& j, const TaskSystemData& data) {
  j = BasicJsonType::object();
  auto list = BasicJsonType::array();
  for (const auto& task : data.dailyTasks)
    if (task) list.push_back(*task);
  j["dailyTasks"] = std::move(list);
}

template <typename BasicJsonType>
void from_json(const BasicJsonType& j, TaskSystemData& data) {
  if (!engine::json_detail::BeginRecord(j, "TaskSystemData")) return;
  std::vector<DailyTask> tasks;
  engine::JsonReadMember(j, "dailyTasks", tasks);
  data.dailyTasks.clear();
  for (auto& task : tasks) data.dailyTasks.push_back(std::make_shared<DailyTask>(std::move(task)));
}

}  // namespace game
