/*
 * Runs the Google Play Games sign-in and keeps its outcome for the rest of the game services.
 * Automatic sign-in is shared: the first EnsureAuthenticatedAsync starts it and later calls get
 * the same task until Reset. Manual sign-ins run separately, but both routes record their status
 * through UpdateAuthState and announce a success through PublishLoginSuccessAsync. Player data and
 * server auth codes are given out only while the recorded state is authenticated.
 */
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

#include <vector>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::GamesService;
using platform::gamesservice::SignInStatus;

constexpr const char* kTag = "GooglePlayGamesAuthAgent";

GamesService& Service() { return GamesService::Instance(); }

// Registered during static initialisation; the lambda looks the agent up when a reset happens, not
// here.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GooglePlayGamesAuthAgent::Instance().Reset(); });

// A value outside the enum's names is logged as its number.
std::string StatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success: return "Success";
    case SignInStatus::InternalError: return "InternalError";
    case SignInStatus::Canceled: return "Canceled";
    case SignInStatus::Failed: return "Failed";
  }
  return std::to_string(static_cast<int>(status));
}

// The answer within `seconds` of real time (unscaled: it keeps running while the game is paused),
// or none. Only the service's callback keeps the answer's completion source and the wait is held by
// the frame clock, so a sign-in the service drops (a reset, an engine shut down) cancels this wait
// instead of leaving a frame suspended on a source it holds itself.
template <class T>
engine::Task<std::optional<T>> Within(engine::Task<T> answer, int seconds) {
  // A list of one makes WhenAll a wait with a time limit: false means the time ran out first.
  const bool answered = co_await engine::WhenAll(std::vector<engine::Task<T>>{answer}, seconds, engine::TimeKind::Unscaled);
  if (!answered) co_return std::nullopt;
  co_return answer.Result();  // a dropped answer: the cancellation goes on
}

}  // namespace

GooglePlayGamesAuthAgent& GooglePlayGamesAuthAgent::Instance() {
  static GooglePlayGamesAuthAgent agent;
  return agent;
}

// Failed and values outside the enum both end as Failed.
GooglePlayGamesAuthStatus GooglePlayGamesAuthAgent::MapStatus(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success: return GooglePlayGamesAuthStatus::Success;
    case SignInStatus::InternalError: return GooglePlayGamesAuthStatus::InternalError;
    case SignInStatus::Canceled: return GooglePlayGamesAuthStatus::Canceled;
    case SignInStatus::Failed: break;
  }
  return GooglePlayGamesAuthStatus::Failed;
}

engine::Observable<std::optional<GooglePlayGamesAuthPayload>> GooglePlayGamesAuthAgent::LoginSucceeded() const {
  return _loginSucceeded.AsObservable();
}

void GooglePlayGamesAuthAgent::SetDebugLogEnabled(bool enabled) { Service().SetDebugLogEnabled(enabled); }

// The status is stored before the flag, so a reader that sees the flag turn true does not then
// read the older status. The two are still separate stores, not one step.
void GooglePlayGamesAuthAgent::UpdateAuthState(SignInStatus status) {
  _lastSignInStatus.store(status);
  _isAuthenticated.store(status == SignInStatus::Success);
}

engine::Task<bool> GooglePlayGamesAuthAgent::EnsureAuthenticatedAsync() {
  // Covers both the check and the creation, so two callers at once cannot start two sign-ins. A
  // finished completion stays in place too: after a false result, further calls get that same
  // false until Reset, and a new try goes through ManualAuthenticateAsync.
  std::lock_guard lock(_ensureLock);
  if (_ensureCompletion) {
    Log::Debug("Google Play Games authentication already triggered.", kTag);
    return _ensureCompletion->GetTask();
  }
  Log::Debug("Triggering Google Play Games authentication ...", kTag);
  _ensureCompletion.emplace();
  engine::Task<bool> task = _ensureCompletion->GetTask();
  // The coroutine gets its own copy of the source, so Reset can take the member away while the
  // sign-in is still running.
  engine::Forget(EnsureAuthenticatedOnceAsync(*_ensureCompletion));
  return task;
}

// Passes every outcome on to the waiting callers, exceptions included. The Try forms matter
// because Reset may already have cancelled the source.
engine::Task<void> GooglePlayGamesAuthAgent::EnsureAuthenticatedOnceAsync(engine::TaskCompletionSource<bool> completion) {
  try {
    const bool ok = co_await Instance().EnsureAuthenticatedCoreAsync();
    completion.TrySetResult(ok);
  } catch (...) {
    completion.TrySetException(std::current_exception());
  }
}

// Only InternalError, which also stands for a timeout, leads to another attempt; Canceled and
// Failed end the sign-in at once. InternalError and then Success gives true on the second attempt,
// if kAttempts allows one.
engine::Task<bool> GooglePlayGamesAuthAgent::EnsureAuthenticatedCoreAsync() {
  if (IsAuthenticated()) {
    co_await engine::SwitchToMainThread();
    // Announced even though no sign-in ran, and not awaited, so the result does not wait for the
    // next frame.
    engine::Forget(PublishLoginSuccessAsync());
    co_return true;
  }
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    co_await engine::SwitchToMainThread();
    if (IsAuthenticated()) {  // a callback or the player's own sign-in came in between
      engine::Forget(PublishLoginSuccessAsync());
      co_return true;
    }
    engine::Task<SignInStatus> answer;
    {
      // Only the callback keeps the source: when the service drops the callback, the task ends.
      engine::TaskCompletionSource<SignInStatus> source;
      answer = source.GetTask();
      Service().Authenticate([this, source](SignInStatus status) mutable {
        // Must come before the source is completed: the loop reads the recorded status once it
        // wakes, not the value delivered by the task.
        UpdateAuthState(status);
        Log::Debug("Google Play Games init authentication status: " + StatusName(status), kTag);
        source.TrySetResult(status);
      });
    }
    if (!co_await Within(answer, kSignInTimeoutSeconds)) {
      Log::Error("Google Play Games authentication timed out after " + std::to_string(kSignInTimeoutSeconds) +
                     " seconds (attempt " + std::to_string(attempt) + "/" + std::to_string(kAttempts) + ").",
                 kTag);
      // Overwrites the status left from before, so the switch below takes the retry branch. The
      // callback is not withdrawn: if it comes late it still records its status, and the check at
      // the top of the next attempt can pick it up.
      UpdateAuthState(SignInStatus::InternalError);
    }
    const SignInStatus status = LastSignInStatus();
    switch (status) {
      case SignInStatus::InternalError:
        Log::Warning("Google Play Games authentication failed with status InternalError (attempt " +
                         std::to_string(attempt) + "/" + std::to_string(kAttempts) + ").",
                     kTag);
        // Lets a frame pass between attempts; after the last one there is nothing to wait for.
        if (attempt < kAttempts) co_await engine::NextFrame();
        continue;
      case SignInStatus::Success:
        engine::Forget(PublishLoginSuccessAsync());
        Log::Debug("Google Play Games authentication succeeded.", kTag);
        co_return true;
      case SignInStatus::Canceled:
        Log::Debug("Google Play Games authentication canceled by user.", kTag);
        co_return false;
      default:
        Log::Warning("Google Play Games authentication failed with status " + StatusName(status) + ", not retrying.",
                     kTag);
        co_return false;
    }
  }
  // Reached when every attempt ended in InternalError.
  co_return false;
}

// Makes one attempt per call, with no retry and no sharing: each call starts its own sign-in and
// adds to the count.
engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::ManualAuthenticateAsync() {
  co_await engine::SwitchToMainThread();
  ++_manualCount;
  engine::Task<SignInStatus> answer;
  {
    engine::TaskCompletionSource<SignInStatus> source;
    answer = source.GetTask();
    Service().ManualAuthenticate([this, source](SignInStatus status) mutable {
      UpdateAuthState(status);
      Log::Debug("Google Play Games manual authentication status: " + StatusName(status), kTag);
      source.TrySetResult(status);
    });
  }
  // The service sets no limit; a sign-in that never answers ends as an internal error.
  const std::optional<SignInStatus> status = co_await Within(answer, kSignInTimeoutSeconds);
  if (!status) {
    Log::Error("Google Play Games manual authentication timed out after " + std::to_string(kSignInTimeoutSeconds) +
                   " seconds.",
               kTag);
    UpdateAuthState(SignInStatus::InternalError);
    co_return GooglePlayGamesAuthStatus::InternalError;
  }
  // Decided by this call's own answer, not the recorded status, which another sign-in may have
  // changed meanwhile.
  if (*status == SignInStatus::Success) engine::Forget(PublishLoginSuccessAsync());
  co_return MapStatus(*status);
}

// Being a coroutine, it reports both errors through the task. An id without a name is refused as
// well as the reverse.
engine::Task<GooglePlayGamesAuthPayload> GooglePlayGamesAuthAgent::FetchAuthPayloadAsync() {
  if (!IsAuthenticated()) throw InvalidOperationError("User is not authenticated.");
  GooglePlayGamesAuthPayload payload{Service().PlayerId(), Service().PlayerName()};
  if (payload.PlayerId.empty() || payload.PlayerName.empty()) throw InvalidOperationError("Could not retrieve player data.");
  co_return payload;
}

engine::Task<std::string> GooglePlayGamesAuthAgent::RequestServerAuthCodeAsync() {
  if (!IsAuthenticated()) throw InvalidOperationError("User is not authenticated.");
  co_await engine::SwitchToMainThread();
  Log::Debug(std::string("Requesting server auth code from Google Play Games with web client id : ") +
                 GamesService::kWebClientId,
             kTag);
  engine::Task<std::string> answer;
  {
    engine::TaskCompletionSource<std::string> source;
    answer = source.GetTask();
    Service().RequestServerSideAccess(true, [source](std::string code) mutable { source.TrySetResult(std::move(code)); });
  }
  const std::optional<std::string> code = co_await Within(answer, kServerAuthCodeTimeoutSeconds);
  // A timeout and an empty code give the same error, which GamesCredential::QueryAuthCodeAsync
  // turns into AuthCodeRequestFailed.
  if (!code || code->empty()) throw InvalidOperationError("Could not retrieve server auth code.");
  co_return *code;
}

engine::Task<void> GooglePlayGamesAuthAgent::PublishLoginSuccessAsync() {
  // Player data is read after this wait, and subscribers are called no earlier than the next
  // frame.
  co_await engine::NextFrame();
  GooglePlayGamesAuthPayload payload{Service().PlayerId(), Service().PlayerName()};
  if (payload.PlayerId.empty() || payload.PlayerName.empty()) {
    // Nothing is published without both id and name, so subscribers keep the previous value.
    Log::Warning("Google Play Games login succeeded but player info is unavailable.", kTag);
    co_return;
  }
  _loginSucceeded.OnNext(payload);
}

// Sets the service's player first and then the state: "p1" records Success, an empty id records
// Canceled. It does not announce a login.
void GooglePlayGamesAuthAgent::SetPlayer(std::string playerId) {
  Service().SetPlayer(playerId);
  UpdateAuthState(playerId.empty() ? SignInStatus::Canceled : SignInStatus::Success);
}

void GooglePlayGamesAuthAgent::Reset() {
  std::optional<engine::TaskCompletionSource<bool>> pending;
  {
    std::lock_guard lock(_ensureLock);
    // Emptying the member under the lock lets the next EnsureAuthenticatedAsync start a new
    // sign-in.
    pending.swap(_ensureCompletion);
  }
  // Done after the lock is released, since a waiter resumed by the cancellation may call
  // EnsureAuthenticatedAsync, which takes the same lock.
  if (pending) pending->TrySetCanceled();
  // A new subject starts from no payload, so the earlier player is not replayed to later
  // subscribers.
  _loginSucceeded = engine::BehaviorSubject<std::optional<GooglePlayGamesAuthPayload>>(std::nullopt);
  _isAuthenticated.store(false);
  _lastSignInStatus.store(SignInStatus::Canceled);
  _manualCount.store(0);
}

}  // namespace mavo::sdk::framework::gameservices
