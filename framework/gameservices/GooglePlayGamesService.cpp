/*
 * Reconciles achievement progress between the device's database and the games service once a
 * player has signed in. Initialize only subscribes to the agent; each reported login starts
 * HandleLoginSucceededAsync, and the data store's state lets one of them through. The order of its
 * steps matters: VerifyBindings marks which achievements may be synced, UpdateData fills the
 * snapshot, and both sync passes rely on those marks and that snapshot. The service's progress is
 * merged into the database first, so the pass that sends progress out compares records that
 * already include it.
 */
#include "framework/gameservices/GooglePlayGamesService.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/core/Async.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/gameservices/AchievementService.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServicePropertyKeys.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/GamesServiceCalls.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/gameservices/LocalAchievementProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GooglePlayGamesService";

using State = GameServiceDataStoreState;

std::string Steps(const AchievementItem& record) {
  return std::to_string(record.Progress()) + "/" + std::to_string(record.Target());
}

}  // namespace

GooglePlayGamesService::GooglePlayGamesService(std::shared_ptr<GooglePlayGamesDataStore> dataStore,
                                               std::shared_ptr<IAchievementProvider> achievementProvider,
                                               std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate)
    : _dataStore(std::move(dataStore)),
      _achievementProvider(std::move(achievementProvider)),
      _authCredentialDelegate(std::move(authCredentialDelegate)) {}

// Bindings are looked up and marked under this id, so the fallback keeps them reachable when the
// service was built without a provider.
std::string GooglePlayGamesService::ProviderId() const {
  return _achievementProvider ? _achievementProvider->Id() : GPAchievementProvider::ProviderId;
}

engine::Task<void> GooglePlayGamesService::Initialize() {
  // A delegate given to the constructor wins; otherwise the first one of type Game is taken. If
  // there is none, the pointer stays null and is handed on as such when the player id is resolved.
  if (!_authCredentialDelegate) {
    for (const auto& delegate : AuthCredentialManager::Instance().SupportedAuthCredentialDelegates()) {
      if (delegate && delegate->Type() == AuthType::Game) {
        _authCredentialDelegate = delegate;
        break;
      }
    }
  }
  (void)_dataStore->TryTransitionTo(State::Uninitialized, State::Initializing);
  Log::D("Initializing Google Play Games...", kTag);
  GooglePlayGamesAuthAgent& agent = GooglePlayGamesAuthAgent::Instance();
  agent.SetDebugLogEnabled(MavoSettings::Instance().ApiDebugMode.Get());
  // The stream keeps only a weak link: a service dropped with its package starts nothing.
  std::weak_ptr<GooglePlayGamesService> weak = weak_from_this();
  _loginSubscription = agent.LoginSucceeded().Subscribe([weak](const std::optional<GooglePlayGamesAuthPayload>& login) {
    // The agent's subject starts out without a payload, so an empty value means that no login has
    // happened yet.
    if (!login) return;
    std::shared_ptr<GooglePlayGamesService> self = weak.lock();
    // The payload may be an old one replayed to a new subscriber, so the agent is asked whether
    // the player is still signed in. Passing `self` on keeps the service alive for the whole flow.
    if (self && GooglePlayGamesAuthAgent::Instance().IsAuthenticated()) engine::Forget(HandleLoginSucceededAsync(self));
  });
  (void)_dataStore->TryTransitionTo(State::Initializing, State::Initialized);
  // The transition above is a compare-and-set, so if a replayed login has already moved the state
  // to Updating, it stays there.
  return engine::CompletedTask();
}

// Static with an owning pointer because the flow suspends many times: `self` in the coroutine's
// frame keeps the service, and the `store` reference taken from it, valid until the end.
engine::Task<void> GooglePlayGamesService::HandleLoginSucceededAsync(std::shared_ptr<GooglePlayGamesService> self) {
  co_await engine::SwitchToMainThread();
  Log::D("Google Play Games login succeeded; starting sync flow.", kTag);
  GooglePlayGamesDataStore& store = *self->_dataStore;
  // Initializing is accepted too, since a replayed login can arrive while Initialize is still
  // subscribing. Updating, Ready and Error match neither transition, which is what limits the flow
  // to one run.
  if (!store.TryTransitionTo(State::Initializing, State::Updating) &&
      !store.TryTransitionTo(State::Initialized, State::Updating)) {
    Log::D("Skip sync flow; data store state is " + GameServiceDataStoreStateName(store.State()) + ".", kTag);
    co_return;
  }
  std::exception_ptr error;
  try {
    co_await engine::DelayMs(kSyncDelayMs);
    // Resolved before anything is read or written, because the migration and both sync passes must
    // work on the same player's records.
    const std::string playerId =
        co_await GameServices::Instance().ContextInternal().RefreshPlayerIdAsync(self->_authCredentialDelegate);
    (void)co_await GameServiceDatabase::Instance()->MigrateLocalPlayerRecords(playerId);
    Log::D("Sync flow: verify bindings.", kTag);
    co_await self->VerifyBindings();
    Log::D("Sync flow: update data.", kTag);
    co_await self->UpdateData();
    Log::D("Sync flow: sync from Google Play Games to local database.", kTag);
    co_await self->SyncFromGooglePlayGamesToLocalDatabase(playerId);
    Log::D("Sync flow: sync from local database.", kTag);
    // Ready is set only after this pass, so the provider, which waits for Ready, does not send
    // counts alongside it.
    co_await self->SyncFromLocalDatabase(playerId);
    (void)store.TryTransitionTo(State::Updating, State::Ready);
    Log::D("Sync flow completed; data store state is Ready.", kTag);
  } catch (...) {
    error = std::current_exception();
  }
  // An exception from any step skips the remaining ones, but records saved before it stay saved.
  // It is not rethrown, as the login handler does not await this task.
  if (error) {
    Log::W("Google Play Games initialization failed: " + engine::DescribeException(error), kTag);
    (void)store.TryTransitionTo(State::Updating, State::Error);
  }
}

engine::Task<std::vector<RemoteAchievementRecord>> GooglePlayGamesService::LoadAchievementsOnce() {
  co_await engine::SwitchToMainThread();
  co_return co_await calls::LoadAchievements();
}

engine::Task<void> GooglePlayGamesService::VerifyBindings() {
  const std::shared_ptr<IGameServiceConfigStore> config = GameServices::Instance().ConfigStore();
  const std::vector<const Achievement*> configured = config->Achievements();
  if (configured.empty()) {
    Log::D("No configured achievements to verify for Google Play Games.", kTag);
    co_return;
  }
  Log::D("Verifying Google Play Games achievement bindings...", kTag);
  std::vector<RemoteAchievementRecord> remote = co_await LoadAchievementsOnce();
  // The first load is followed by up to 10 retries, so giving up takes 11 empty loads and 10 waits
  // of 500 ms, 5 s of waiting in all.
  for (int retry = 1; remote.empty(); ++retry) {
    if (retry > kVerifyRetries) {
      Log::E("Failed to load Google Play Games achievements for binding verification after retries. Current action: "
             "skip this verification pass to avoid marking configured bindings as unverified from an empty remote "
             "snapshot.",
             kTag);
      // Returns normally, so the flow goes on with the marks the bindings had before.
      co_return;
    }
    Log::W("Loaded 0 achievements from Google Play Games while verifying bindings. Retry " + std::to_string(retry) + "/" +
               std::to_string(kVerifyRetries) + " after " + std::to_string(kVerifyRetryDelayMs) + "ms.",
           kTag);
    // Real time: game time stands still while the game is paused.
    co_await engine::DelayMs(kVerifyRetryDelayMs);
    remote = co_await LoadAchievementsOnce();
  }
  std::set<std::string, std::less<>> remoteIds;
  for (const RemoteAchievementRecord& record : remote) remoteIds.insert(record.id);
  Log::D("Loaded " + std::to_string(remote.size()) + " achievements from Google Play Games.", kTag);
  const std::string providerId = ProviderId();
  for (const Achievement* achievement : configured) {
    const std::optional<ServiceBinding> binding = achievement->TryGetBinding(providerId);
    if (!binding) {
      Log::D("Skipping achievement " + achievement->Id() + " without binding for " + providerId, kTag);
    } else if (remoteIds.count(binding->RemoteId())) {
      Log::D("Google Play Games achievement binding verified: " + achievement->Id() + " (Remote ID: " +
                 binding->RemoteId() + ")",
             kTag);
      achievement->MarkBindingVerified(binding->ProviderId());
    } else {
      Log::W("Google Play Games achievement binding verification failed: Remote ID '" + binding->RemoteId() +
                 "' not found for achievement '" + achievement->Id() + "'.",
             kTag);
      // Reached only with a non-empty remote list. The mark makes both sync passes skip this
      // achievement.
      achievement->MarkBindingUnverified(providerId);
    }
  }
}

engine::Task<void> GooglePlayGamesService::UpdateData() {
  Log::D("Updating Google Play Games achievements data...", kTag);
  // The loaded list always counts as present, so an empty answer empties the snapshot instead of
  // keeping the previous one.
  _dataStore->UpdateAchievements(co_await LoadAchievementsOnce());
}

engine::Task<void> GooglePlayGamesService::SyncFromGooglePlayGamesToLocalDatabase(std::string playerId) {
  Log::D("Syncing achievements from Google Play Games to local database...", kTag);
  const std::string normalizedPlayerId = GameServicePropertyKeys::NormalizePlayerId(playerId);
  // A count asked for now waits until the merge is written, so neither overwrites the other.
  const std::shared_ptr<void> turn = co_await AchievementService::Instance().TakeTurn();
  // Read only after the turn is taken, so the merge starts from counts that no waiting request can
  // still change.
  std::map<std::string, AchievementItem, std::less<>> local;
  for (AchievementItem& record : co_await LocalAchievementProvider::Instance()->LoadAchievements(normalizedPlayerId)) {
    std::string id = record.AchievementId();
    local.insert_or_assign(std::move(id), std::move(record));
  }
  const std::string providerId = ProviderId();
  const std::shared_ptr<GameServiceDatabase> db = GameServiceDatabase::Instance();
  for (const Achievement* achievement : GameServices::Instance().ConfigStore()->Achievements()) {
    const std::optional<ServiceBinding> binding = achievement->TryGetBinding(providerId);
    if (!binding || !achievement->IsBindingVerified(providerId)) continue;
    RemoteAchievementRecord remote;
    if (!_dataStore->TryGetAchievement(binding->RemoteId(), remote)) continue;
    const auto found = local.find(achievement->Id());
    const AchievementItem* record = found == local.end() ? nullptr : &found->second;
    // An existing record's own target goes before the configured one. The minimum of 1 keeps a
    // target of 0 from making zero steps look complete.
    const int target = std::max(1, record ? record->Target() : achievement->Target());
    bool remoteUnlocked = remote.completed;
    int resolved = 0;
    // Steps and completion are brought into agreement. With a target of 10, 12 remote steps become
    // 10 and unlocked, -1 becomes 0, and a completed achievement reporting 4 steps becomes 10.
    if (achievement->IsIncremental()) {
      resolved = std::min(target, std::max(0, remote.currentSteps));
      if (remoteUnlocked || resolved >= target) {
        remoteUnlocked = true;
        resolved = target;
      }
    } else {
      resolved = remoteUnlocked ? target : 0;
    }
    if (record) {
      // Skipped only when the record is behind in neither respect: local 7 against remote 5 is
      // left alone, but a full record that is still locked goes on if the service has it unlocked.
      if (record->Progress() >= resolved && (!remoteUnlocked || record->Unlocked())) continue;
      // Progress only rises and an unlock is never cleared: local 4 of 10 against remote 7 gives 7
      // of 10, still locked.
      const int progress = std::max(record->Progress(), resolved);
      const bool unlocked = record->Unlocked() || remoteUnlocked || progress >= record->Target();
      const std::string metadata = binding->MetadataJson().empty() ? record->MetadataJson() : binding->MetadataJson();
      AchievementItem updated = record->UpdateProgress(progress, unlocked, AchievementSyncState::LocalOnly, std::nullopt, metadata);
      co_await db->SaveAchievement(updated);
      Log::D("Updated local achievement " + achievement->Id() + " from Google Play Games: " + Steps(updated), kTag);
      found->second = std::move(updated);
    } else {
      // No record is created for zero progress. An unlock cannot be lost here, because it resolves
      // to the target, which is at least 1.
      if (resolved == 0) continue;
      const std::string uid = AccountDataStore::Instance().Uid().value_or("");
      AchievementItem created = co_await db->GetOrCreateAchievementRecord(
          normalizedPlayerId, uid, providerId, *achievement, binding, achievement->GetPoints(providerId), false);
      const std::string metadata = binding->MetadataJson().empty() ? created.MetadataJson() : binding->MetadataJson();
      AchievementItem restored = created.UpdateProgress(resolved, remoteUnlocked || resolved >= target,
                                                        AchievementSyncState::LocalOnly, std::nullopt, metadata);
      co_await db->SaveAchievement(restored);
      Log::D("Restored local achievement " + achievement->Id() + " from Google Play Games: " + Steps(restored), kTag);
      local.insert_or_assign(achievement->Id(), std::move(restored));
    }
  }
}

engine::Task<void> GooglePlayGamesService::SyncFromLocalDatabase(std::string playerId) {
  Log::D("Syncing achievements from local database to Google Play Games...", kTag);
  // Read again from the database to pick up what the merge has just saved.
  const std::vector<AchievementItem> records =
      co_await LocalAchievementProvider::Instance()->LoadAchievements(GameServicePropertyKeys::NormalizePlayerId(playerId));
  if (records.empty()) {
    Log::D("No local achievements to sync.", kTag);
    co_return;
  }
  const std::vector<const Achievement*> configured = GameServices::Instance().ConfigStore()->Achievements();
  const std::string providerId = ProviderId();
  for (const AchievementItem& record : records) {
    const auto it = std::find_if(configured.begin(), configured.end(),
                                 [&](const Achievement* a) { return a->Id() == record.AchievementId(); });
    // A record whose achievement is no longer configured has no binding to send it to.
    if (it == configured.end()) continue;
    const Achievement& achievement = **it;
    const std::optional<ServiceBinding> binding = achievement.TryGetBinding(providerId);
    if (!binding) continue;
    if (!achievement.IsBindingVerified(providerId)) {
      Log::D("Skipping sync for achievement " + record.AchievementId() + ": binding not verified.", kTag);
      continue;
    }
    RemoteAchievementRecord remote;
    // An achievement absent from the snapshot is compared with a default record instead of being
    // skipped.
    if (!_dataStore->TryGetAchievement(binding->RemoteId(), remote)) remote = {};
    if (achievement.IsIncremental()) {
      // The call takes the missing steps, not the total: local 7 against remote 5 sends 2, while
      // local 5 against remote 7 gives -2 and sends nothing.
      const int delta = record.Progress() - remote.currentSteps;
      if (delta >= 1) {
        Log::D("Syncing achievement " + record.AchievementId() + ": local " + std::to_string(record.Progress()) +
                   " > remote " + std::to_string(remote.currentSteps) + ", incrementing by " + std::to_string(delta),
               kTag);
        // Repeated for each record, since the previous call's answer may have resumed this
        // coroutine on another thread.
        co_await engine::SwitchToMainThread();
        (void)co_await calls::Increment(binding->RemoteId(), delta);
      }
    } else if (record.Unlocked() && !remote.completed) {
      Log::D("Syncing non-incremental achievement " + achievement.Id() + ": local completed, remote not completed", kTag);
      // The call's result is dropped, so only an exception stops the remaining records and leads
      // to Error.
      co_await engine::SwitchToMainThread();
      (void)co_await calls::Unlock(binding->RemoteId());
    }
  }
}

}  // namespace mavo::sdk::framework::gameservices
