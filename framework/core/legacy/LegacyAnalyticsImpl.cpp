/*
 * Holds analytics and crash calls back until the SDK is ready. Each public call wraps its
 * arguments in an action for Dispatch, which runs it at once when the ready flag is set and queues
 * it otherwise. ApplySdkReady sets the flag and replays the queue from the front. One mutex guards
 * the queue, while the flag is atomic and can be read without it.
 */
#include "framework/core/legacy/LegacyAnalyticsImpl.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/MavoFoundation.h"
#include "platform/crashlytics/Crashlytics.h"

namespace mavo::sdk::framework {
namespace {

struct Pending {
  std::mutex mutex;
  std::deque<std::unique_ptr<AnalyticsAction>> queue;
  std::atomic<bool> ready{false};
};

Pending& State() {
  static Pending pending;
  return pending;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { LegacyAnalyticsImpl::Reset(); });

}  // namespace

void LogEventPendingAction::Process() {
  const EventSetting& s = _eventInfo.Setting;
  // The full set with the four legacy channels as the setting says; the others as they were.
  int bits = AnalyticsCapabilities::FullCapabilities().Value();
  // Sets the bit or clears it and leaves its neighbours alone: 1111 with bit 0100 off becomes
  // 1011.
  auto apply = [&bits](int bit, bool on) { bits = on ? (bits | bit) : (bits & ~bit); };
  apply(AnalyticsCapabilities::Firebase, s.EnableFirebaseAnalytics);
  apply(AnalyticsCapabilities::Facebook, s.EnableFacebookAnalytics);
  apply(AnalyticsCapabilities::Mavo, s.EnableMavoAnalytics);
  apply(AnalyticsCapabilities::Adjust, s.EnableAdjustAnalytics);
  MavoAnalytics::Instance().LogEvent(_eventInfo.EventName, _eventInfo.Data,
                                     AppEventOptions{AnalyticsCapabilities(bits)});
}

void SetUserPropertyPendingAction::Process() {
  // Checked when the action runs, so an empty key or value still takes up a place in the queue
  // before it is ignored.
  if (_key.empty() || _value.empty()) return;
  // Started without waiting, so a slow property update does not hold up the actions behind it.
  engine::Forget(MavoAnalytics::Instance().SetUserProperty(_key, _value));
}

void SetCustomKeysPendingAction::Process() {
  if (_key.empty() || _value.empty()) return;
  platform::firebase::Crashlytics::Instance().SetCustomKey(_key, _value);
}

void LogExceptionPendingAction::Process() { MavoAnalytics::Instance().LogException(_exception); }

void LegacyAnalyticsImpl::Dispatch(std::unique_ptr<AnalyticsAction> action) {
  Pending& state = State();
  // After the start-up phase calls take this path and never touch the mutex.
  if (state.ready.load()) {
    action->Process();
    return;
  }
  {
    std::unique_lock lock(state.mutex);
    // Looked at again under the lock: the drain sets the flag first, then takes the queue's lock.
    if (!state.ready.load()) {
      // A full queue keeps its older actions and drops the new one.
      if (state.queue.size() < MaxPendingActions) {
        state.queue.push_back(std::move(action));
        return;
      }
      // Unlocked before logging, because a log handler that came back into Dispatch would block on
      // this mutex, which is not recursive.
      lock.unlock();
      Log::E("PendingAction Cache reach max limit: " + std::to_string(MaxPendingActions) +
             "，other action will be dropped!");
      return;
    }
  }
  // Reached when the flag was set between the two checks. The action was not moved into the queue,
  // and the lock is already released.
  action->Process();
}

void LegacyAnalyticsImpl::ApplySdkReady() {
  Pending& state = State();
  // The exchange lets one caller drain; a later call returns at once, until Reset clears the flag.
  if (state.ready.exchange(true)) return;
  try {
    while (true) {
      std::unique_ptr<AnalyticsAction> action;
      {
        // Held for the removal only. Process runs unlocked, so an action may itself call Dispatch,
        // and other threads do not wait for it.
        std::lock_guard lock(state.mutex);
        if (state.queue.empty()) break;
        action = std::move(state.queue.front());
        state.queue.pop_front();
      }
      if (!action) {
        Log::E("[Legacy] Try to get Pending action Failed: action is null");
        continue;
      }
      action->Process();
    }
  } catch (...) {
    Log::E("ApplySdkReady failed: " + MavoFoundation::MessageOf(std::current_exception()));
  }
  // An exception from an action ends the replay early, and the actions still queued are then
  // discarded here without being run.
  std::lock_guard lock(state.mutex);
  state.queue.clear();
}

void LegacyAnalyticsImpl::CrashSetCustomKeys(std::string key, std::string value) {
  Dispatch(std::make_unique<SetCustomKeysPendingAction>(std::move(key), std::move(value)));
}

void LegacyAnalyticsImpl::SetUserBLevel(int level) { SetUserProperty("b_level", std::to_string(level)); }

void LegacyAnalyticsImpl::SetUserBPlay(int play) { SetUserProperty("b_play", std::to_string(play)); }

void LegacyAnalyticsImpl::SetUserProperty(std::string key, std::string value) {
  Dispatch(std::make_unique<SetUserPropertyPendingAction>(std::move(key), std::move(value)));
}

void LegacyAnalyticsImpl::LogEvent(std::string name, const ObjectMap* data, const EventSetting* setting, int priority) {
  // PendingEventInfo copies the map and the setting, so the caller's pointers need to be valid
  // only during this call.
  Dispatch(std::make_unique<LogEventPendingAction>(PendingEventInfo(std::move(name), data, setting, priority)));
}

void LegacyAnalyticsImpl::LogException(std::exception_ptr exception) {
  // A null pointer is ignored; any other is turned into an ExceptionInfo now, not when the queue
  // is replayed.
  if (!exception) return;
  LogException(engine::ExceptionInfo::From(exception));
}

void LegacyAnalyticsImpl::LogException(engine::ExceptionInfo exception) {
  Dispatch(std::make_unique<LogExceptionPendingAction>(std::move(exception)));
}

bool LegacyAnalyticsImpl::IsAnalyticsReady() { return State().ready.load(); }

std::size_t LegacyAnalyticsImpl::PendingCount() {
  std::lock_guard lock(State().mutex);
  return State().queue.size();
}

void LegacyAnalyticsImpl::Reset() {
  Pending& state = State();
  // Queue and flag change under the same lock that Dispatch takes for its second check, so a call
  // cannot queue between the two steps. Later calls wait for the next ApplySdkReady.
  std::lock_guard lock(state.mutex);
  state.queue.clear();
  state.ready.store(false);
}

}  // namespace mavo::sdk::framework
