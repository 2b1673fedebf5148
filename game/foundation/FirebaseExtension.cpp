/*
 * Error reports pass through Hold, which queues them while the gate is off and sends them straight
 * to Report once it is on. Enable opens the gate and then drains the queue; log lines and custom
 * keys check the gate and are dropped while it is closed. The gate, the queue and the remembered
 * ids share one mutex, which is released before reports are sent or callbacks run. Reset returns
 * all of it to the closed, empty state.
 */
#include "game/foundation/FirebaseExtension.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/HeldQueue.h"
#include "game/foundation/GameLog.h"
#include "platform/crashlytics/Crashlytics.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/installations/FirebaseInstallations.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TaskScope.h"

namespace game {

namespace {

// One lock for the facade's state: its reports may now come from any thread.
struct State {
  std::mutex mutex;
  bool enabled = false;
  engine::HeldQueue<RecordException> pending{FirebaseExtension::kMaxPendingReports};
  std::string currentAuthUserId;
  std::string abTestId;
};

State& S() {
  // Built on first use, so a call made during static initialization of another source file still
  // finds it ready.
  static State state;
  return state;
}

// The answers the facade waits for; a reset drops them.
engine::TaskScope& Tasks() {
  static engine::TaskScope tasks;
  return tasks;
}

// Call without holding the state mutex. The log line goes to the crash reporter before the
// exception it belongs to.
void Report(const RecordException& record) {
  GameLog::LogError(record.e.FullText());
  auto& crash = platform::firebase::Crashlytics::Instance();
  if (!record.log.empty()) {
    GameLog::LogError(record.log);
    crash.Log(record.log);
  }
  crash.RecordException(record.e);
}

}  // namespace

void FirebaseExtension::LogException(std::exception_ptr exception, std::string_view error) {
  if (!exception) return;
  Hold(RecordException{engine::ExceptionInfo::From(exception), std::string(error)});
}

void FirebaseExtension::LogException(const std::exception& exception, std::string_view error) {
  Hold(RecordException{engine::ExceptionInfo::From(exception), std::string(error)});
}

// The inner scope ends the lock before Report. The mutex is not recursive, so logging that came
// back into this class under the lock would deadlock.
void FirebaseExtension::Hold(RecordException record) {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) {
      s.pending.Push(std::move(record));
      return;
    }
  }
  Report(record);
}

void FirebaseExtension::LogMessage(std::string_view message) {
  if (!IsEnable()) return;
  platform::firebase::Crashlytics::Instance().Log(message);
}

void FirebaseExtension::SetCustomData(std::string_view key, std::string_view value) {
  if (!IsEnable()) return;
  platform::firebase::Crashlytics::Instance().SetCustomKey(key, value);
}

void FirebaseExtension::Enable() {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.enabled = true;
  }
  // The cloud services are ready, so the crash reporter may send.
  platform::firebase::Crashlytics::Instance().SetCrashlyticsCollectionEnabled(true);
  // Must follow the switch to enabled, since draining returns at once while the gate is off.
  LogCurrentRecordExceptions();
}

bool FirebaseExtension::IsEnable() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

void FirebaseExtension::InitCrashlytics(int level, int coin) {
  auto& crash = platform::firebase::Crashlytics::Instance();
  crash.SetUncaughtExceptionsFatal(true);
  // Both keys pass the gate check, so calling this before Enable sets neither of them.
  SetCustomData("level", std::to_string(level));
  SetCustomData("coin", std::to_string(coin));
  LogCurrentRecordExceptions();
}

void FirebaseExtension::LogCurrentRecordExceptions() {
  std::deque<RecordException> held;
  std::size_t dropped = 0;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    // Queue and drop count are taken under one lock and reported outside it. With 70 reports made
    // before Enable, the newest 64 are delivered and 6 are counted as dropped.
    held = s.pending.TakeAll();
    dropped = s.pending.TakeDropped();
  }
  if (dropped > 0) {
    GameLog::LogError("[FirebaseExtension]", std::to_string(dropped) + " reports made before Enable were dropped");
  }
  for (const auto& record : held) Report(record);
}

std::optional<std::string> FirebaseExtension::CurrentAuthUserID() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.enabled) return std::nullopt;
  // An empty string means no user has been found yet. Once an id is stored, the auth service is
  // not asked again until Reset.
  if (!s.currentAuthUserId.empty()) return s.currentAuthUserId;
  auto user = platform::firebase::FirebaseAuth::Instance().CurrentUser();
  if (!user) return std::nullopt;
  s.currentAuthUserId = user->userId;
  return s.currentAuthUserId;
}

void FirebaseExtension::InitFirebaseABID(std::function<void()> callback) {
  engine::Task<std::string> task = platform::firebase::FirebaseInstallations::Instance().GetTokenAsync(true);
  // On the main thread; a token asked for before a reset is dropped.
  Tasks().OnCompleted(task, [callback = std::move(callback)](const engine::Task<std::string>& answer) {
    if (!answer.IsSucceeded()) return;
    {
      State& s = S();
      std::lock_guard lock(s.mutex);
      s.abTestId = answer.Result();
    }
    // Runs after the lock is released, so the callback can call FirebaseABTestID and read the new
    // value.
    if (callback) callback();
  });
}

std::string FirebaseExtension::FirebaseABTestID() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.abTestId;
}

std::size_t FirebaseExtension::PendingCount() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.pending.Size();
}

std::size_t FirebaseExtension::DroppedCount() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.pending.Dropped();
}

void FirebaseExtension::Reset() {
  // Pending answers are dropped first, so a token still on its way cannot refill abTestId after it
  // is cleared.
  Tasks().Reset();
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.enabled = false;
  s.pending.Clear();
  s.currentAuthUserId.clear();
  s.abTestId.clear();
}

namespace {
// The constant exists for its initializer, which registers the reset hook during static
// initialization.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseExtension::Reset(); });
}  // namespace

}  // namespace game
