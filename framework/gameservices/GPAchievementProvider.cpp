/*
 * Sends achievement unlocks and increments to the games service, using the data store's snapshot
 * to decide whether a call is needed. Both paths check in the same order: the store is Ready, the
 * achievement has a verified binding and a record, and that record is not yet completed. Only then
 * do they switch to the main thread and make the call. Nothing here writes the outcome back into
 * the data store, so a later check sees whatever the store holds by then.
 */
#include "framework/gameservices/GPAchievementProvider.h"

#include <algorithm>
#include <utility>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GamesServiceCalls.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "AchievementProvider";

std::string Bool(bool value) { return value ? "True" : "False"; }

// A free function, so that both the member RemoteOf and the static IncrementAsync, which has no
// provider to ask, resolve records by the same rules.
RemoteAchievementRecord RemoteRecordOf(const GooglePlayGamesDataStore& dataStore, const Achievement& achievement) {
  const ServiceBinding binding = achievement.GetBinding(GPAchievementProvider::ProviderId);
  // An empty remote id counts as having no binding, so the snapshot is not searched with an empty
  // key.
  if (binding.RemoteId().empty())
    throw InvalidOperationError("No binding found for achievement " + achievement.Id() + " with provider " +
                                GPAchievementProvider::ProviderId);
  if (!achievement.IsBindingVerified(GPAchievementProvider::ProviderId))
    throw InvalidOperationError("Achievement " + achievement.Id() + " binding is not verified on provider " +
                                GPAchievementProvider::ProviderId);
  RemoteAchievementRecord remote;
  if (!dataStore.TryGetAchievement(binding.RemoteId(), remote))
    throw InvalidOperationError("No platform data found for achievement " + achievement.Id() + " on Google Play Games.");
  return remote;
}

}  // namespace

GPAchievementProvider::GPAchievementProvider(std::shared_ptr<GooglePlayGamesDataStore> dataStore)
    : _dataStore(std::move(dataStore)) {}

bool GPAchievementProvider::EnsureReady() const {
  const GameServiceDataStoreState state = _dataStore->State();
  if (state == GameServiceDataStoreState::Ready) return true;
  Log::W("Google Play Games DataStore is not ready (current state: " + GameServiceDataStoreStateName(state) +
             "); operation skipped.",
         kTag);
  return false;
}

RemoteAchievementRecord GPAchievementProvider::RemoteOf(const Achievement& achievement) const {
  return RemoteRecordOf(*_dataStore, achievement);
}

// A plain function, not a coroutine: an exception from RemoteOf reaches the caller directly
// instead of being stored in the task. Refusals and already completed achievements come back as
// finished tasks.
engine::Task<AchievementProviderUnlockResult> GPAchievementProvider::Unlock(Achievement achievement) {
  if (!EnsureReady()) return engine::FromResult(AchievementProviderUnlockResult::Failed(ProviderId, ""));
  const RemoteAchievementRecord remote = RemoteOf(achievement);  // throws at the call
  if (remote.completed) {
    Log::W("Achievement " + achievement.Id() + " is already completed on Google Play Games.", kTag);
    return engine::FromResult(AchievementProviderUnlockResult::Success(ProviderId, ""));
  }
  Log::D("Unlocking achievement " + achievement.Id() + " with remote id " + remote.id, kTag);
  return SendUnlock(achievement.Id(), remote.id);
}

// Takes the strings by value because the coroutine suspends before it uses them; references to the
// caller's temporaries would dangle by then.
engine::Task<AchievementProviderUnlockResult> GPAchievementProvider::SendUnlock(std::string achievementId,
                                                                                std::string remoteId) {
  co_await engine::SwitchToMainThread();
  if (co_await calls::Unlock(remoteId)) co_return AchievementProviderUnlockResult::Success(ProviderId, "");
  Log::E("AchievementProvider: Failed to unlock achievement " + achievementId, kTag);
  co_return AchievementProviderUnlockResult::Failed(ProviderId, "");
}

engine::Task<bool> GPAchievementProvider::Increment(Achievement achievement, int step) {
  // Hands over a share of the data store, so the running task does not depend on this provider
  // staying alive.
  return IncrementAsync(_dataStore, std::move(achievement), step);
}

engine::Task<bool> GPAchievementProvider::IncrementAsync(std::shared_ptr<GooglePlayGamesDataStore> dataStore,
                                                         Achievement achievement, int step) {
  const GameServiceDataStoreState state = dataStore->State();
  if (state != GameServiceDataStoreState::Ready) {
    Log::W("Google Play Games DataStore is not ready (current state: " + GameServiceDataStoreStateName(state) +
               "); operation skipped.",
           kTag);
    co_return false;
  }
  // Checked before the binding, so a one-step achievement gives false even when it has no binding,
  // rather than failing the task.
  if (!achievement.IsIncremental()) {
    Log::E("AchievementProvider: Achievement " + achievement.Id() + " does not support incremental progress.");
    co_return false;
  }
  const RemoteAchievementRecord remote = RemoteRecordOf(*dataStore, achievement);
  if (remote.completed) {
    Log::W("Achievement " + achievement.Id() + " is already completed on Google Play Games.", kTag);
    co_return true;
  }
  // A zero or negative step still counts as one.
  const int steps = std::max(1, step);
  // Worked out before the call, from the snapshot's numbers: at 8 of 10 steps, an increment of 2
  // gives 10 >= 10 and true, while an increment of 1 gives 9 and false.
  const bool willComplete = steps + remote.currentSteps >= remote.totalSteps;
  Log::D("Incrementing achievement " + achievement.Id() + " by " + std::to_string(steps) +
             ". Current progress: " + std::to_string(remote.currentSteps) + ", Target: " +
             std::to_string(remote.totalSteps) + ", Will complete: " + Bool(willComplete),
         kTag);
  co_await engine::SwitchToMainThread();
  // A successful increment short of the target also returns false, so the caller cannot tell it
  // from a failed one; only the error log below does.
  if (co_await calls::Increment(remote.id, steps)) co_return willComplete;
  Log::E("AchievementProvider: Failed to increment achievement " + achievement.Id(), kTag);
  co_return false;
}

engine::Task<void> GPAchievementProvider::Show() {
  platform::gamesservice::GamesService::Instance().ShowAchievements();
  return engine::CompletedTask();
}

}  // namespace mavo::sdk::framework::gameservices
