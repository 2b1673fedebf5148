/*
 * Translates the shared agent's answers into what the account framework expects: a settled
 * completion, a credential or a CredentialException. No sign-in state is kept here; it lives in
 * the agent, so GetCredential depends on an earlier start-up or manual sign-in. Initialize gives
 * one completion to both the account manager and a detached coroutine, and the start-up answer
 * travels through it.
 */
#include "framework/gameservices/GooglePlayGamesCredentialProvider.h"

#include "engine/core/Async.h"
#include "framework/core/account/AccountManager.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

namespace mavo::sdk::framework::gameservices {
namespace {
constexpr const char* kTag = "PlayGamesCredential";

const char* StatusName(GooglePlayGamesAuthStatus status) {
  switch (status) {
    case GooglePlayGamesAuthStatus::Success: return "Success";
    case GooglePlayGamesAuthStatus::Canceled: return "Canceled";
    case GooglePlayGamesAuthStatus::InternalError: return "InternalError";
    case GooglePlayGamesAuthStatus::Failed: return "Failed";
  }
  // Reached only by a value outside the four enumerators; the switch has no default.
  return "Failed";
}
}  // namespace

// `completion` is taken by value so that it lives in the coroutine's frame after Initialize has
// returned.
engine::Task<void> GooglePlayGamesCredentialProvider::EnsureAuthenticatedAsync(
    engine::TaskCompletionSource<bool> completion) {
  // The agent's task is awaited here, not held by `completion`: the account service owns the
  // completion, and the agent's reset releases this wait.
  try {
    const bool ok = co_await GooglePlayGamesAuthAgent::Instance().EnsureAuthenticatedAsync();
    completion.TrySetResult(ok);
  } catch (...) {
    completion.TrySetException(std::current_exception());
  }
}

engine::Task<bool> GooglePlayGamesCredentialProvider::Initialize() {
  co_await engine::SwitchToMainThread();
  GooglePlayGamesAuthAgent::Instance().SetDebugLogEnabled(MavoSettings::Instance().ApiDebugMode.Get());
  Log::D("Initializing Google Play Games...", kTag);
  engine::TaskCompletionSource<bool> done;
  // Registered before the sign-in starts, so the account manager already holds the completion when
  // an answer comes quickly; `done` is also moved away on the next line.
  AccountManager::AddPendingPreparation(done);
  // Not awaited: a failed sign-in shows only through the completion, never in Initialize's own
  // result.
  engine::Forget(EnsureAuthenticatedAsync(std::move(done)));
  co_return true;
}

engine::Task<void> GooglePlayGamesCredentialProvider::SignInAsync() {
  const GooglePlayGamesAuthStatus status = co_await GooglePlayGamesAuthAgent::Instance().ManualAuthenticateAsync();
  switch (status) {
    case GooglePlayGamesAuthStatus::Success: co_return;
    case GooglePlayGamesAuthStatus::Canceled:
      throw CredentialException(CredentialErrorCode::AuthenticationCancelled, "User canceled Play Games sign-in");
    case GooglePlayGamesAuthStatus::InternalError:
      throw CredentialException(CredentialErrorCode::AuthenticationFailed, "Internal error during authentication");
    // Takes Failed and any value outside the enum.
    default:
      throw CredentialException(CredentialErrorCode::AuthenticationFailed,
                                std::string("Play Games sign-in failed with status ") + StatusName(status));
  }
}

engine::Task<std::shared_ptr<Credential>> GooglePlayGamesCredentialProvider::GetCredential() {
  GooglePlayGamesAuthPayload payload;
  try {
    payload = co_await GooglePlayGamesAuthAgent::Instance().FetchAuthPayloadAsync();
  } catch (const InvalidOperationError&) {
    // The agent throws the same type when the player's data cannot be read, so that case gets this
    // message too; the attached cause tells the two apart. Other exception types pass through
    // unchanged.
    throw CredentialException(CredentialErrorCode::RequestRefused, "User is not authenticated", std::current_exception());
  }
  Log::D("Player data retrieved from Google Games Play: playerId=" + payload.PlayerId +
             ", playerName=" + payload.PlayerName,
         kTag);
  co_return std::make_shared<GamesCredential>(payload.PlayerId, payload.PlayerName);
}

}  // namespace mavo::sdk::framework::gameservices
