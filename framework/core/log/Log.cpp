/*
 * Turns each log call into one text line and sends it, by two level thresholds, to an in-memory
 * record list with its trackers, to the engine's console and to the offline log. The named methods
 * and the platform kits' delegate all meet in `LogInternal`, which works on one process-wide
 * `State`. Names, records, trackers and waiting lines each have their own lock, while the levels
 * and the persist mode are atomics that logging threads read directly. Lines for the offline log
 * queue in `pending` until `Init` or `SetPersistentLevel` switches the mode.
 */
#include "framework/core/log/Log.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/OfflineLog.h"
#include "framework/core/log/logger/LogLevel.h"
#include "engine/core/ExceptionInfo.h"

namespace mavo::sdk::framework::utils::log {
namespace {

constexpr std::string_view kDefaultAppName = "GAME";
// With these two defaults a Verbose entry (0) reaches memory and the console but is not queued for
// the offline log; Debug (1) and above go to both.
constexpr int32_t kDefaultPersistentLevel = 1;
constexpr int32_t kDefaultRuntimeLevel = 0;
// Must match the roll time `OfflineLog::CreateLogger` expects, which warns about any other value.
constexpr int32_t kFileRollTime = 7;

// Where lines for the offline log go: held until the log exists, written, or dropped.
enum class Persist { Buffer, Write, Drop };

struct State {
  std::atomic<int32_t> recordCount{0};
  std::atomic<int32_t> persistentLevel{kDefaultPersistentLevel};
  std::atomic<int32_t> runtimeLevel{kDefaultRuntimeLevel};
  std::atomic<int32_t> initialized{0};
  std::atomic<bool> listening{false};

  // Lines read the app name without a lock; every name ever set stays alive for them.
  std::atomic<const std::string*> appName{nullptr};
  std::mutex namesMutex;
  // A deque, because adding at its end leaves references to the earlier names valid; in a vector,
  // growth would move strings that other threads are reading.
  std::deque<std::string> names;

  std::mutex recordsMutex;
  std::deque<LogRecord> records;

  // Logging threads share this lock while they call the trackers; adding and removing take it
  // alone. A tracker therefore runs with the lock held and must not call `AddTracker`,
  // `RemoveTracker` or `Dispose`.
  std::shared_mutex trackersLock;
  std::vector<std::pair<int, Log::Tracker>> trackers;
  // Starts at 1 because 0 is the answer for a refused tracker. `Reset` leaves it alone, so an id
  // from before a reset cannot remove a newer tracker.
  int nextTrackerId = 1;

  // The mode changes and the waiting lines are written under `pendingMutex`, so no line is left
  // behind in the queue and the waiting lines reach the log before any later one.
  std::atomic<Persist> persist{Persist::Buffer};
  std::mutex pendingMutex;
  std::deque<std::string> pending;
};

// Made on first use, so code that logs during static initialization finds it ready whatever the
// order of the source files.
State& GetState() {
  static State* state = new State();  // never destroyed: threads may log during static teardown
  return *state;
}

void SetAppName(std::string_view name) {
  State& state = GetState();
  std::lock_guard lock(state.namesMutex);
  state.names.emplace_back(name);
  // The release store pairs with the acquire load in `AppName`: a thread that sees the pointer
  // also sees the finished string.
  state.appName.store(&state.names.back(), std::memory_order_release);
}

// Stores the default name when none is set yet, so later calls need just the atomic load. The
// reference stays valid after a rename, since old names are kept.
const std::string& AppName() {
  const std::string* name = GetState().appName.load(std::memory_order_acquire);
  if (!name) {
    SetAppName(kDefaultAppName);
    name = GetState().appName.load(std::memory_order_acquire);
  }
  return *name;
}

// The engine's console gets three severities for six levels: 4 and 5 become Error, 3 Warning, and
// 0 to 2 Info.
engine::LogLevel ConsoleSeverity(int32_t level) {
  if (level >= 4) return engine::LogLevel::Error;
  if (level == 3) return engine::LogLevel::Warning;
  return engine::LogLevel::Info;
}

void WriteOffline(std::string_view line) {
  try {
    mavo::offlinelog::OfflineLog::LogMessage(Log::RevaRuvLogName, line);
  } catch (...) {
    // The offline log is a copy of what the console has; losing a line must not fail the caller.
  }
}

void PersistLine(std::string line) {
  State& state = GetState();
  Persist mode = state.persist.load(std::memory_order_acquire);
  if (mode == Persist::Buffer) {
    std::unique_lock lock(state.pendingMutex);
    // Read again under the lock: `SwitchPersist` may have emptied the queue between the first load
    // and here, and a line added now would stay behind.
    mode = state.persist.load(std::memory_order_acquire);
    if (mode == Persist::Buffer) {
      state.pending.push_back(std::move(line));
      return;
    }
  }
  // Written outside the lock, so once the mode is Write, logging threads do not wait for each
  // other here.
  if (mode == Persist::Write) WriteOffline(line);
}

void SwitchPersist(Persist mode) {
  State& state = GetState();
  std::lock_guard lock(state.pendingMutex);
  // Drop leaves the queue as it is; lines still waiting are written if the mode later becomes
  // Write.
  if (mode == Persist::Write) {
    for (const std::string& line : state.pending) WriteOffline(line);
    state.pending.clear();
  }
  // Stored after the queue is written. Until then other threads still see Buffer and wait at the
  // mutex, which keeps their lines behind the older ones.
  state.persist.store(mode, std::memory_order_release);
}

void RecordLog(LogRecord record) {
  State& state = GetState();
  {
    std::lock_guard lock(state.recordsMutex);
    // Makes room before adding: with 2000 records held, the oldest goes and the count is 2000
    // again.
    if (state.records.size() >= static_cast<std::size_t>(Log::MaxRecords)) state.records.pop_front();
    state.records.push_back(record);
  }
  // The records lock is already released here, so a tracker may call `DumpRecords`, and the new
  // record is in it.
  std::shared_lock lock(state.trackersLock);
  for (const auto& [id, tracker] : state.trackers) tracker(record);
}

void Reset() {
  State& state = GetState();
  // Lets `Init` run again. The kits' `Logger` empties its delegates in a reset of its own, so the
  // next `Init` registers this log anew.
  state.initialized.store(0);
  state.recordCount.store(0);
  state.persistentLevel.store(kDefaultPersistentLevel);
  state.runtimeLevel.store(kDefaultRuntimeLevel);
  state.listening.store(false);
  SetAppName(kDefaultAppName);
  {
    std::lock_guard lock(state.recordsMutex);
    state.records.clear();
  }
  {
    std::unique_lock lock(state.trackersLock);
    state.trackers.clear();
  }
  std::lock_guard lock(state.pendingMutex);
  state.pending.clear();
  state.persist.store(Persist::Buffer);
}

// The constant exists for its initializer, which registers `Reset` during static initialization.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Reset(); });

}  // namespace

void Log::Init(std::string_view appName, int32_t fileSizeLimit, int32_t fileCount, int32_t persistentLevel,
               int32_t runtimeLevel) {
  State& state = GetState();
  int32_t expected = 0;
  // The exchange picks one winner when several threads call at once; the others return without
  // waiting for it to finish.
  if (!state.initialized.compare_exchange_strong(expected, 1)) return;
  varozu::logger::Logger::Instance().AddLogDelegate(&Log::LogInternal, &Log::IsLoggable);
  SetAppName(appName);
  state.persistentLevel.store(persistentLevel);
  state.runtimeLevel.store(runtimeLevel);
  // No offline log is needed: levels end at 5, so no valid entry reaches 65535 and `PersistLine`
  // is not called.
  if (persistentLevel == NoPersistentLevel) return;
  // Whether the log could be made does not matter here: its writer reports each line's fate.
  mavo::offlinelog::OfflineLog::CreateLogger(RevaRuvLogName, fileSizeLimit, kFileRollTime, fileCount, false,
                                            mavo::offlinelog::FormatterMode::MAIN);
  // Comes after `CreateLogger`, because it writes the waiting lines to that log at once.
  SwitchPersist(Persist::Write);
}

void Log::Verbose(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(0, message, tag, std::move(exception), nullptr);
}
void Log::Debug(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(1, message, tag, std::move(exception), nullptr);
}
void Log::Info(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(2, message, tag, std::move(exception), nullptr);
}
void Log::Warning(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(3, message, tag, std::move(exception), nullptr);
}
void Log::Error(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(4, message, tag, std::move(exception), nullptr);
}
void Log::Fatal(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(5, message, tag, std::move(exception), nullptr);
}
void Log::V(std::string_view message, std::string_view tag, std::exception_ptr exception) {
  LogInternal(0, message, tag, std::move(exception), nullptr);
}
void Log::D(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  LogInternal(1, message, tag, std::move(exception), nullptr);
}
void Log::I(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  LogInternal(2, message, tag, std::move(exception), nullptr);
}
void Log::W(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  LogInternal(3, message, tag, std::move(exception), nullptr);
}
void Log::E(std::string_view message, std::string_view tag, std::exception_ptr exception, bool) {
  LogInternal(4, message, tag, std::move(exception), nullptr);
}

void Log::LogInternal(int32_t level, std::string_view message, std::string_view tag, std::exception_ptr exception,
                      const varozu::logger::LogExtras*) {
  State& state = GetState();
  const int32_t runtimeLevel = state.runtimeLevel.load(std::memory_order_relaxed);
  const int32_t persistentLevel = state.persistentLevel.load(std::memory_order_relaxed);
  // Each threshold is loaded once, so one entry is judged by the same values throughout. With
  // runtime 3 and persistent 1, level 0 stops here, level 2 goes just to the offline log and level
  // 3 goes everywhere.
  if (level < runtimeLevel && level < persistentLevel) return;

  const std::string_view levelTag = varozu::logger::LogLevel::LevelTags.at(static_cast<std::size_t>(level));
  const std::string& appName = AppName();
  const std::string& threadName = engine::CurrentThread::Name();
  const std::string threadId = std::to_string(engine::CurrentThread::Id());
  std::string line;
  // The brackets, spaces, dash and three-character level tag take 16 of the 32 extra characters,
  // leaving 16 for the thread id. Exception text is not counted and may make the string grow.
  line.reserve(appName.size() + tag.size() + threadName.size() + message.size() + 32);
  line += '[';
  line += appName;
  line += "] [";
  line += levelTag;
  line += "] [";
  line += tag;
  line += "] [";
  line += threadName;
  line += '-';
  line += threadId;
  line += "] ";
  line += message;
  if (exception) {
    line += "\nException: ";
    line += engine::ExceptionInfo::From(exception).FullText();
  }

  if (level >= runtimeLevel) {
    const int32_t sequence = state.recordCount.fetch_add(1, std::memory_order_relaxed) + 1;
    // The record takes the bare message; the exception's text is in the line alone, so trackers
    // and `DumpRecords` do not see it.
    RecordLog(LogRecord(sequence, LogRecord::Clock::now(), level, std::string(tag), std::string(message)));
    engine::Log::Write(ConsoleSeverity(level), line);
  }
  // Last, because the line is moved away here and the console write above still needs it.
  if (level >= persistentLevel) PersistLine(std::move(line));
}

bool Log::IsLoggable(int32_t level) {
  const State& state = GetState();
  return level >= state.runtimeLevel.load(std::memory_order_relaxed) ||
         level >= state.persistentLevel.load(std::memory_order_relaxed);
}

void Log::SetRuntimeLevel(int32_t level) { GetState().runtimeLevel.store(level); }

void Log::SetPersistentLevel(int32_t level) {
  // The level is stored before the mode changes, so entries are already filtered by the new level
  // when the waiting lines are written. Those lines are not filtered again.
  GetState().persistentLevel.store(level);
  SwitchPersist(level == NoPersistentLevel ? Persist::Drop : Persist::Write);
}

void Log::SetListening(bool listening) { GetState().listening.store(listening); }

int Log::AddTracker(Tracker tracker) {
  if (!tracker) return 0;
  State& state = GetState();
  std::unique_lock lock(state.trackersLock);
  const int id = state.nextTrackerId++;
  state.trackers.emplace_back(id, std::move(tracker));
  return id;
}

void Log::RemoveTracker(int trackerId) {
  State& state = GetState();
  std::unique_lock lock(state.trackersLock);
  std::erase_if(state.trackers, [trackerId](const auto& entry) { return entry.first == trackerId; });
}

std::vector<LogRecord> Log::DumpRecords(std::optional<std::string_view> tagFilter) {
  State& state = GetState();
  // Copied before the records lock is taken, so the two locks behind names and records are not
  // held together.
  const std::string appName = AppName();
  std::lock_guard lock(state.recordsMutex);
  std::vector<LogRecord> records;
  records.reserve(state.records.size());
  for (const LogRecord& record : state.records) {
    if (!tagFilter || record.Tag() == *tagFilter || record.Tag() == appName) records.push_back(record);
  }
  return records;
}

// Releases the trackers and nothing else: records, levels and the `Init` state stay, and logging
// goes on.
void Log::Dispose() {
  State& state = GetState();
  std::unique_lock lock(state.trackersLock);
  state.trackers.clear();
}

}  // namespace mavo::sdk::framework::utils::log
