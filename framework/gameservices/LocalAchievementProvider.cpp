/*
 * Counts and unlocks achievements by reading a record, making a changed copy and saving it to the
 * achievement database. Increment and Unlock take the same path: Initialize opens the database,
 * the player id comes from the game-service context, ResolveBindingProviderId picks the binding,
 * GetOrCreateRecord fetches the record, UpdateProgress makes the copy and SaveAchievement stores
 * it. The database opens behind an atomic flag and a semaphore, so both methods await Initialize
 * before they touch a record. The process-wide instance sits behind a mutex and is dropped by the
 * reset callback.
 */
#include "framework/gameservices/LocalAchievementProvider.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/ResetRegistry.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/ResumeInline.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/gameservices/AchievementDiagnostics.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServices.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using storage::detail::Inline;

constexpr const char* kTag = "LocalAchievementProvider";

// Guards the pointer that Held returns. The pointer is a function-local static, so it exists on
// first use whatever the order in which static objects are set up.
std::mutex gMutex;
std::shared_ptr<LocalAchievementProvider>& Held() {
  static std::shared_ptr<LocalAchievementProvider> instance;
  return instance;
}

// The variable exists for its initialiser, which registers the callback during static
// initialisation. Dropping the pointer does not end a provider still in use: running tasks hold
// their own reference.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] {
  std::lock_guard lock(gMutex);
  Held().reset();
});

// The binding's metadata when it has some, else the record keeps its own.
std::optional<std::string> MetadataFor(const ServiceBinding& binding) {
  if (binding.MetadataJson().empty()) return std::nullopt;
  return binding.MetadataJson();
}

// Releases the lock however the initialisation ends.
class LockTurn {
 public:
  // Takes over a turn already won: it does not wait itself, so construct it only after WaitAsync
  // has completed, or Release would give back a turn nobody took.
  explicit LockTurn(AsyncSemaphore& lock) : _lock(lock) {}
  LockTurn(const LockTurn&) = delete;
  LockTurn& operator=(const LockTurn&) = delete;
  ~LockTurn() { _lock.Release(); }

 private:
  AsyncSemaphore& _lock;
};

}  // namespace

std::shared_ptr<LocalAchievementProvider> LocalAchievementProvider::Instance() {
  std::lock_guard lock(gMutex);
  if (!Held()) Held() = std::make_shared<LocalAchievementProvider>();
  return Held();
}

// The pointer from Instance is a temporary that is gone after this statement. The task can outlive
// it because InitializeOnce keeps its own reference.
engine::Task<void> LocalAchievementProvider::EnsureInitialized() { return Instance()->Initialize(); }

// The provider must be owned by a shared_ptr, as Instance makes it; otherwise shared_from_this
// throws.
engine::Task<void> LocalAchievementProvider::Initialize() {
  // Once initialised, no call waits for the lock.
  if (_initialized.load()) return engine::CompletedTask();
  return InitializeOnce(shared_from_this());
}

// Static, with the owner passed by value, so that the coroutine's frame keeps the provider and its
// semaphore alive while it is suspended.
engine::Task<void> LocalAchievementProvider::InitializeOnce(std::shared_ptr<LocalAchievementProvider> self) {
  co_await Inline(self->_initializeLock.WaitAsync());
  LockTurn turn(self->_initializeLock);
  // Callers that queued while another one opened the database find the flag set here and leave
  // without opening it again.
  if (self->_initialized.load()) co_return;
  // The flag is set only after this succeeds. When it throws, LockTurn still frees the turn, and
  // the next caller in the queue tries again.
  co_await Inline(GameServiceDatabase::Instance()->InitDatabase());
  self->_initialized.store(true);
}

std::string LocalAchievementProvider::ResolveBindingProviderId(const Achievement& achievement) {
  const std::string last = AchievementDiagnostics::LastProviderId();
  // The last provider counts only if it is an outside one that this achievement is bound to. If
  // the last was "local", the choice falls to the Play Games binding, then to the first in the
  // list.
  if (!last.empty() && last != ProviderId && achievement.HasBinding(last)) return last;
  if (achievement.HasBinding(Achievements::PlayGamesProviderId)) return Achievements::PlayGamesProviderId;
  const std::vector<ServiceBinding> bindings = achievement.Bindings();
  if (!bindings.empty()) return bindings.front().ProviderId();
  throw InvalidOperationError("Achievement " + achievement.Id() +
                              " does not contain any provider binding for local persistence.");
}

engine::Task<AchievementItem> LocalAchievementProvider::GetOrCreateRecord(std::string playerId,
                                                                          Achievement achievement,
                                                                          ServiceBinding binding,
                                                                          std::string providerId) {
  // Without a uid the record is asked for with an empty user id, so local progress works with
  // nobody signed in.
  const std::string userId = AccountDataStore::Instance().Uid().value_or("");
  co_return co_await Inline(GameServiceDatabase::Instance()->GetOrCreateAchievementRecord(
      std::move(playerId), userId, std::move(providerId), std::move(achievement), std::move(binding)));
}

engine::Task<bool> LocalAchievementProvider::Increment(Achievement achievement, int step) {
  // Keeps the provider alive across the awaits below, since a reset may drop the shared instance
  // in the meantime.
  const std::shared_ptr<LocalAchievementProvider> keep = shared_from_this();
  co_await Inline(Initialize());
  if (!achievement.IsIncremental()) {
    throw NotSupportedError("Achievement " + achievement.Id() + " does not support incremental progress.");
  }
  // A step of 0 or -3 counts as 1, so a call never lowers progress through its step.
  const int effective = std::max(1, step);
  const std::string playerId = GameServices::Instance().Context().CurrentPlayerId();
  const std::string providerId = ResolveBindingProviderId(achievement);
  const ServiceBinding binding = achievement.GetBinding(providerId);
  const AchievementItem record = co_await Inline(GetOrCreateRecord(playerId, achievement, binding, providerId));
  // Added in 64 bits, because progress near the 32-bit maximum plus a step would overflow an int.
  // With progress 8, step 5 and target 10 the sum is 13 and the saved value 10.
  const int64_t sum = static_cast<int64_t>(record.Progress()) + effective;
  const auto next = static_cast<int32_t>(std::min<int64_t>(record.Target(), sum));
  Log::D("Incrementing achievement " + achievement.Id() + " by " + std::to_string(effective) +
             ". Current progress: " + std::to_string(record.Progress()) + ", Next progress: " + std::to_string(next) +
             ", Target: " + std::to_string(record.Target()),
         kTag);
  // No unlock flag and no time are given here, whereas Unlock passes true and the current time.
  // The answer to the caller is read back from the updated copy.
  const AchievementItem updated =
      record.UpdateProgress(next, std::nullopt, AchievementSyncState::LocalOnly, std::nullopt, MetadataFor(binding));
  co_await Inline(GameServiceDatabase::Instance()->SaveAchievement(updated));
  co_return updated.Unlocked();
}

engine::Task<AchievementProviderUnlockResult> LocalAchievementProvider::Unlock(Achievement achievement) {
  const std::shared_ptr<LocalAchievementProvider> keep = shared_from_this();
  co_await Inline(Initialize());
  const std::string playerId = GameServices::Instance().Context().CurrentPlayerId();
  const std::string providerId = ResolveBindingProviderId(achievement);
  const ServiceBinding binding = achievement.GetBinding(providerId);
  const AchievementItem record = co_await Inline(GetOrCreateRecord(playerId, achievement, binding, providerId));
  const AchievementItem updated = record.UpdateProgress(record.Target(), true, AchievementSyncState::LocalOnly,
                                                        DateTimeUtils::CurrentTimeInMillis(), MetadataFor(binding));
  Log::D("Achievement " + achievement.Id() + " unlocked!", kTag);
  co_await Inline(GameServiceDatabase::Instance()->SaveAchievement(updated));
  // Reached only once the save has completed, since a failed save throws. The result names this
  // provider, not the one whose binding files the record.
  co_return AchievementProviderUnlockResult::Success(ProviderId, "");
}

engine::Task<std::vector<AchievementItem>> LocalAchievementProvider::LoadAchievements(std::string playerId) {
  const std::shared_ptr<LocalAchievementProvider> keep = shared_from_this();
  co_await Inline(Initialize());
  co_return co_await Inline(GameServiceDatabase::Instance()->LoadAchievements(std::move(playerId)));
}

engine::Task<void> LocalAchievementProvider::Show() { return engine::CompletedTask(); }

}  // namespace mavo::sdk::framework::gameservices
