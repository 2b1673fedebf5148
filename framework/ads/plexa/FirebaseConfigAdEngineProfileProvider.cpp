/*
 * Obtains the engine profile from remote configuration, with the stored copy as the fallback.
 * RequestProfile serves the profile in memory or runs Fetch, which subscribes to configuration
 * snapshots and waits for the first of a handler's result, a failure or the time-out.
 * HandleSnapshot and the time-out path both hand their text to UpdateConfigAsync, the one place
 * that sets the profile. The handlers and the timer meet in a shared FetchState, whose result can
 * be set once, so whichever comes second changes nothing.
 */
#include "framework/ads/plexa/FirebaseConfigAdEngineProfileProvider.h"

#include <exception>

#include "engine/core/Async.h"
#include "framework/ads/plexa/PlexaAdsProperty.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "framework/nativeads/records/RecordConversion.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;
using Provider = FirebaseConfigAdEngineProfileProvider;

namespace {

std::string Cut(const std::string& text) { return plexaads::conversion::CutForContext(text); }

std::string MessageOf(std::exception_ptr error) { return plexaads::conversion::ErrorMessage(error); }

// A copy that was never stored and an empty one look the same to the callers: both give "".
engine::Task<std::string> StoredCopy() {
  std::optional<std::string> stored = co_await PlexaAdsProperty::GetAdEngineProfile(storage::AppProperty::Instance());
  co_return stored.value_or("");
}

}  // namespace

// What a fetch's snapshot handlers and its time-out share. Only they hold the result's source: the
// fetch awaits its task, so a fetch whose handlers are all dropped ends instead of waiting for ever.
struct Provider::FetchState {
  engine::TaskCompletionSource<std::optional<bool>> result;  // none: timed out
  bool timedOut = false;
};

// The pointer is built on an empty owner, so it refers to the singleton without counting or ever
// deleting it.
Provider::FirebaseConfigAdEngineProfileProvider()
    : FirebaseConfigAdEngineProfileProvider(std::shared_ptr<IRemoteConfig>(
          std::shared_ptr<IRemoteConfig>(), &RemoteConfigManager::Instance())) {}

Provider::FirebaseConfigAdEngineProfileProvider(std::shared_ptr<IRemoteConfig> remoteConfigManager)
    : _remoteConfigManager(std::move(remoteConfigManager)) {
  if (!_remoteConfigManager) throw ::mavo::varozu::platform::tools::ArgumentNullException("remoteConfigManager");
}

engine::Task<AdEngineProfile> Provider::RequestProfile() {
  if (_engineProfile) co_return *_engineProfile;
  // Keeps the provider alive while the fetch is awaited. It also means the provider must be owned
  // by a shared_ptr, or shared_from_this throws.
  const auto self = shared_from_this();
  const bool fetched = co_await Fetch();
  if (fetched && _engineProfile) co_return *_engineProfile;
  throw plexaads::InvalidOperationException("Ad engine profile not loaded or failed to load");
}

engine::Task<bool> Provider::Fetch() {
  const auto self = shared_from_this();
  auto state = std::make_shared<FetchState>();
  // Taken before the state is moved into the subscription below; afterwards this function has no
  // strong hold on the state.
  const engine::Task<std::optional<bool>> result = state->result.GetTask();
  std::weak_ptr<FetchState> pending = state;
  engine::TimerHandle timeout = _timers.After(
      FetchTimeoutSeconds,
      [pending] {
        if (auto fetch = pending.lock()) {
          // Set before the result, since completing it may resume the waiting fetch; a handler
          // still in the middle of its work then sees the flag and stops.
          fetch->timedOut = true;
          fetch->result.TrySetResult(std::nullopt);
        }
      },
      engine::TimeKind::Unscaled);
  std::weak_ptr<Provider> weakSelf = self;
  // The current snapshot arrives at once, later activations as they come.
  engine::Subscription snapshots = _remoteConfigManager->ObserveConfigGetter().Subscribe(
      [weakSelf, state = std::move(state)](const IRemoteConfig::Getter& snapshot) {
        engine::Forget(HandleSnapshot(weakSelf, state, snapshot));
      });
  std::optional<bool> outcome;
  std::exception_ptr failure;
  try {
    outcome = co_await result;
  } catch (...) {
    // Carried out of the handler so that the subscription and the timer are ended on the failure
    // path as well, before the error is rethrown.
    failure = std::current_exception();
  }
  snapshots.Dispose();
  _timers.Cancel(timeout);
  if (failure) std::rethrow_exception(failure);
  if (outcome) co_return *outcome;

  Log::W("[Fetch] Remote config fetch timed out after " + std::to_string(FetchTimeoutSeconds) +
             " seconds, attempting to use cached config",
         Tag);
  // The text equals the stored copy, so UpdateConfigAsync normally just parses and adopts it,
  // without writing it back.
  const std::string stored = co_await StoredCopy();
  if (stored.empty()) {
    Log::W("[Fetch] No cached config available", Tag);
    co_return false;
  }
  co_return co_await UpdateConfigAsync(stored);
}

// Runs detached from Fetch, once per snapshot, and reports through the state alone. It is static
// and takes the provider weakly, so a subscription does not keep the provider alive.
engine::Task<void> Provider::HandleSnapshot(std::weak_ptr<Provider> weakSelf, std::shared_ptr<FetchState> state,
                                            IRemoteConfig::Getter snapshot) {
  // A snapshot that comes after the time-out or after an earlier result has nothing left to
  // decide.
  if (state->timedOut || state->result.IsCompleted()) co_return;
  // Leaves the result unset on purpose: a later snapshot may still succeed, and otherwise the
  // timer ends the wait.
  if (!snapshot || snapshot->LastFetchStatus() != RemoteConfigLastFetchStatus::Success) {
    Log::D(std::string("[Fetch] Remote config fetch failed with status: ") +
               (snapshot ? RemoteConfigLastFetchStatusName(snapshot->LastFetchStatus()) : "") +
               ", will continue waiting...",
           Tag);
    co_return;
  }
  std::exception_ptr failure;
  try {
    auto self = weakSelf.lock();
    if (!self) co_return;
    const std::string remote = self->_remoteConfigManager->GetString(RemoteKey, "");
    const std::string stored = co_await StoredCopy();
    Log::D("[Fetch] Received ad engine profile from remote config: " + Cut(remote), Tag);
    Log::D("[Fetch] Received ad engine profile from local cache: " + Cut(stored), Tag);
    // With no text on either side the fetch ends with false at once and does not sit out the
    // time-out.
    if (remote.empty() && stored.empty()) {
      state->result.TrySetResult(std::optional<bool>(false));
      co_return;
    }
    // The time-out may have struck while the stored copy was being read; the fetch then goes its
    // own way with that copy.
    if (state->timedOut) co_return;
    bool adopted = false;
    if (!remote.empty()) {
      // The limit counts bytes: 65536 still passes, 65537 is ignored and the stored copy is tried.
      if (remote.size() > MaxProfileTextLength) {
        Log::W("[Fetch] Remote ad engine profile too long (" + std::to_string(remote.size()) + " bytes), ignored: " +
                   Cut(remote),
               Tag);
      } else {
        adopted = co_await self->UpdateConfigAsync(remote);
      }
    }
    // A remote text that cannot serve leaves the copy of an earlier launch in charge.
    if (!adopted && !stored.empty() && stored != remote && !state->timedOut) {
      if (!remote.empty()) Log::W("[Fetch] Remote ad engine profile unusable, using the stored copy", Tag);
      // Reached just when the stored text differs from the remote one, as the same text would be
      // refused again.
      adopted = co_await self->UpdateConfigAsync(stored);
    }
    // False is a final answer too: a successful snapshot without a usable text ends the fetch, and
    // later snapshots are not waited for.
    if (!state->timedOut) state->result.TrySetResult(std::optional<bool>(adopted));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log::E("[Fetch] Error in config getter subscription: " + MessageOf(failure), Tag, failure);
    // Wakes the waiting fetch, which rethrows the error; after a time-out the result is already
    // set and this does nothing.
    state->result.TrySetException(failure);
  }
}

// Works in the order parse, store, adopt, so that a text that fails at either of the first two
// steps leaves the profile in memory as it was.
engine::Task<bool> Provider::UpdateConfigAsync(std::string configJson) {
  const auto self = shared_from_this();
  std::optional<AdEngineProfile> parsed;
  try {
    parsed = AdEngineProfile::FromJson(configJson);
  } catch (const plexaads::AdObjectConversionException& e) {
    Log::E(std::string("[UpdateConfigAsync] Failed to parse ad engine profile: ") + e.what(), Tag,
           std::current_exception());
    co_return false;
  } catch (...) {
    Log::E("[UpdateConfigAsync] Unexpected error while updating config: " + MessageOf(std::current_exception()), Tag);
    co_return false;
  }
  std::exception_ptr failure;
  try {
    const std::string stored = co_await StoredCopy();
    // Skips the write when the same text is already stored, as on a launch where the remote value
    // has not changed.
    if (stored != configJson) {
      co_await PlexaAdsProperty::SetAdEngineProfile(storage::AppProperty::Instance(), configJson);
      Log::D("[UpdateConfigAsync] Updated local cache with new config", Tag);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log::E("[UpdateConfigAsync] Unexpected error while updating config: " + MessageOf(failure), Tag);
    co_return false;
  }
  _engineProfile = std::move(parsed);
  Log::D("[UpdateConfigAsync] Successfully parsed and cached ad engine profile", Tag);
  co_return true;
}

}  // namespace mavo::sdk::framework::ads::plexa
