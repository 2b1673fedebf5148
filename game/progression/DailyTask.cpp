/*
 * Moves daily tasks through their states and keeps the list on disk. AddTaskSchedule takes
 * progress in and completes a task at its target, GetAwardIcon then pays it once, and UpdateTask
 * starts it over when its period has changed. Adding progress and claiming both end in
 * TaskSystemData::Save, which writes at once or leaves the file to an open write group; one
 * unsaved flag links the two paths. The date helpers store a period's start with its clock offset,
 * so it can be read back as the same moment.
 */
#include "game/progression/DailyTask.h"

#include <cstdio>
#include <cstdlib>

#include "engine/storage/Paths.h"
#include "engine/storage/WriteGroup.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/GameLog.h"
#include "game/progression/ProgressionHooks.h"
#include "game/progression/TaskManager.h"

namespace game {
namespace {
constexpr const char* kTag = "DailyTask";
}

std::string DailyTaskKindName(EDailyTaskConfiguration id) {
  switch (id) {
    case EDailyTaskConfiguration::None: return "None";
    case EDailyTaskConfiguration::logGame: return "logGame";
    case EDailyTaskConfiguration::useHide: return "useHide";
    case EDailyTaskConfiguration::clickDiff: return "clickDiff";
    case EDailyTaskConfiguration::watchVideo: return "watchVideo";
    case EDailyTaskConfiguration::playEventLevel: return "playEventLevel";
    case EDailyTaskConfiguration::scaleImage: return "scaleImage";
    case EDailyTaskConfiguration::playSpecialLevel: return "playSpecialLevel";
    case EDailyTaskConfiguration::playMainLevel: return "playMainLevel";
    case EDailyTaskConfiguration::playAtlasLevel: return "playAtlasLevel";
  }
  // Reached by stored ids too, since from_json casts the number unchecked: 12 gives "12".
  return std::to_string(static_cast<int>(id));
}

DailyTask::DailyTask(EDailyTaskConfiguration taskID, int target, int award, std::string imageName,
                     ETaskTimeType timeType)
    : taskID(taskID),
      awardIcon(award),
      taskTarget(target),
      imageName(std::move(imageName)),
      timeType(timeType),
      dateTime(DateTime::Now()) {}

std::string DailyTask::ImageFilePath() const {
  return (engine::Paths::PersistentDataPath() / "DailyTask" / imageName).string();
}

// No separator is added, so the storage path has to end with one.
std::string DailyTask::ImageUrl() const { return FirebaseConst::dailyTaskResource_StoragePath() + imageName; }

void DailyTask::AddTaskSchedule(int addCount) {
  const std::string kind = DailyTaskKindName(taskID);
  if (status == EDailyTaskStatus::Complete || status == EDailyTaskStatus::GetAward) {
    SPOTDIFF_LOG(kTag, "任务已经完成，进度不在增加");
    return;
  }
  if (taskSchedule + addCount < taskTarget) {
    taskSchedule += addCount;
    SPOTDIFF_LOG(kTag, "任务：" + kind + "进度加" + std::to_string(addCount));
    SPOTDIFF_LOG(kTag, "任务：" + kind + "进度：" + std::to_string(taskSchedule) + "/" + std::to_string(taskTarget));
  } else {
    // Excess progress is dropped: 4 of 5 plus 3 becomes 5. The status changes before the hook and
    // the sort, so both see a completed task, and the save comes last.
    taskSchedule = taskTarget;
    status = EDailyTaskStatus::Complete;
    SPOTDIFF_LOG(kTag, kind + "任务已完成");
    ProgressionHooks::TaskCompletedInLevel(TaskManager::FindShared(this));
    TaskManager::SortDailyTasks();
  }
  SaveTaskData();
}

int DailyTask::GetAwardIcon() {
  if (status != EDailyTaskStatus::Complete) return 0;
  // Leaving Complete before the coins are returned makes a second claim yield 0.
  status = EDailyTaskStatus::GetAward;
  SaveTaskData();
  return awardIcon;
}

// Compares calendar periods, not elapsed time: a Day task begun at 23:50 resets at 00:10. The
// reset stays in memory until a later save.
void DailyTask::UpdateTask() {
  const DateTime now = DateTime::Now();
  bool reset = false;
  switch (timeType) {
    case ETaskTimeType::Day: reset = !ExtensionFounction::SameDay(dateTime, now); break;
    case ETaskTimeType::Week: reset = !ExtensionFounction::SameWeek(dateTime, now); break;
    case ETaskTimeType::Month: reset = dateTime.Year() != now.Year() || dateTime.Month() != now.Month(); break;
  }
  if (reset) RestTaskData();
}

void DailyTask::RestTaskData() {
  taskSchedule = 0;
  status = EDailyTaskStatus::NoComplete;
  dateTime = DateTime::Now();
  SPOTDIFF_LOG(kTag, "重置任务");
}

// Writes the whole list, so a task is stored only if dailyTasks holds it.
void DailyTask::SaveTaskData() { TaskSystemData::Instance().Save(); }

namespace {

bool& TaskFileUnsaved() {
  static bool unsaved = false;
  return unsaved;
}

// Exists for its initializer, which registers the two callbacks at start-up. The text is built
// when the group collects its files, so several saves in one group give one file with the latest
// state. After a failed write the flag stays set and the file is offered again.
[[maybe_unused]] const int kTaskGroupMember = engine::WriteGroup::AddMember({
    [](std::vector<engine::WriteGroup::File>& files) {
      if (!TaskFileUnsaved()) return;
      const std::string text = SerializeTools::ObjToString(TaskSystemData::Instance(), Formatting::Indented);
      files.push_back({TaskSystemData::FilePath(), engine::Bytes(text.begin(), text.end())});
    },
    [](bool written) {
      if (written) TaskFileUnsaved() = false;
    }});

}  // namespace

void TaskSystemData::Save() {
  // Set before RunSave, because inside a group this flag is all that tells the commit to include
  // the file.
  TaskFileUnsaved() = true;
  // Inside a group on this thread nothing runs here: the group's commit writes the file.
  engine::WriteGroup::RunSave([this] {
    NativeDataBase::Save();
    TaskFileUnsaved() = false;
  });
}

void TaskSystemData::Init() {
  bool changed = false;
  for (const auto& task : dailyTasks) {
    if (!task) continue;
    if (task->taskSchedule > task->taskTarget) {
      task->taskSchedule = task->taskTarget;
      // Only NoComplete is raised, so 7 of 5 becomes 5 of 5 while a claimed task stays claimed and
      // cannot pay again.
      if (task->status == EDailyTaskStatus::NoComplete) task->status = EDailyTaskStatus::Complete;
      changed = true;
    } else if (task->taskSchedule < task->taskTarget && task->status != EDailyTaskStatus::NoComplete) {
      task->status = EDailyTaskStatus::NoComplete;
      changed = true;
    }
  }
  if (changed) Save();
}

namespace detail {

std::string FormatTaskDateTime(const DateTime& local) {
  const DateTime time = local.Kind() == DateTimeKind::Utc ? local.ToLocalTime() : local;
  // Local minus UTC: 17:08 against 15:08 gives 120 minutes, printed as +02:00.
  const long long offsetMinutes = (time.Ticks() - time.ToUniversalTime().Ticks()) / (60 * DateTime::kTicksPerSecond);
  // The sign is printed separately; -210 minutes must give 03:30, not two negative parts.
  const long long magnitude = std::llabs(offsetMinutes);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02lld:%02lld", time.Year(),
                time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second(),
                static_cast<long long>(time.Ticks() % DateTime::kTicksPerSecond), offsetMinutes < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return buffer;
}

DateTime ParseTaskDateTime(const std::string& text) {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, consumed = 0;
  // %n is not counted in sscanf's result, so 6 means every date and time field was read.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &consumed) < 6 ||
      !DateTime::IsValidCivil(year, month, day, hour, minute, second)) {
    // No usable date: the task then counts as from another day and starts again.
    SPOTDIFF_LOG_WARNING(kTag, "dateTime \"" + text + "\" is not a valid date; it is read as no date");
    return DateTime::MinValue();
  }
  const char* rest = text.c_str() + consumed;
  long long fraction = 0;
  // Scales the fraction to seven digits, which are ticks: ".5" becomes 5000000. Further digits are
  // skipped so that rest still reaches the offset.
  if (*rest == '.') {
    int digits = 0;
    ++rest;
    while (*rest >= '0' && *rest <= '9') {
      if (digits < 7) fraction = fraction * 10 + (*rest - '0'), ++digits;
      ++rest;
    }
    while (digits++ < 7) fraction *= 10;
  }
  const std::int64_t wall = DateTime::FromCivil(year, month, day, hour, minute, second).Ticks() + fraction;
  int offsetHours = 0, offsetMinutes = 0;
  if ((*rest == '+' || *rest == '-') && std::sscanf(rest + 1, "%2d:%2d", &offsetHours, &offsetMinutes) == 2) {
    const std::int64_t offset =
        (std::int64_t{offsetHours} * 60 + offsetMinutes) * 60 * DateTime::kTicksPerSecond * (*rest == '-' ? -1 : 1);
    // Subtracting the offset gives UTC: 17:08 at -03:30 becomes 20:38. The result follows the
    // device's present zone, which may differ from the one it was saved in.
    return DateTime(wall - offset, DateTimeKind::Utc).ToLocalTime();
  }
  if (*rest == 'Z') return DateTime(wall, DateTimeKind::Utc).ToLocalTime();
  // An offset that does not parse, such as "+0200" without its colon, also ends here as local
  // time.
  return DateTime(wall, DateTimeKind::Local);
}

}  // namespace detail
}  // namespace game
