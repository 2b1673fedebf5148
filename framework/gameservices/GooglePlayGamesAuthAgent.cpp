#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

#include <functional>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "platform/gamesservice/GamesService.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::GamesService;
using platform::gamesservice::SignInStatus;

platform::gamesservice::GamesService& Service() { return GamesService::Instance(); }

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GooglePlayGamesAuthAgent::Instance().Reset(); });

GooglePlayGamesAuthStatus MapStatus(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success: return GooglePlayGamesAuthStatus::Success;
    case SignInStatus::InternalError: return GooglePlayGamesAuthStatus::InternalError;
    case SignInStatus::Canceled: return GooglePlayGamesAuthStatus::Canceled;
    case SignInStatus::Failed: break;
  }
  return GooglePlayGamesAuthStatus::Failed;
}

// One sign-in of the service's, awaited. Only the service's callback keeps the completion source, so a
// sign-in the service drops (a reset, an engine shut down) cancels this wait instead of leaving the frame
// suspended on a source it holds itself.
engine::Task<SignInStatus> SignIn(void (GamesService::*start)(std::function<void(SignInStatus)>)) {
  engine::TaskCompletionSource<SignInStatus> answer;
  engine::Task<SignInStatus> signedIn = answer.GetTask();
  (Service().*start)([answer = std::move(answer)](SignInStatus status) mutable { answer.TrySetResult(status); });
  co_return co_await signedIn;
}

}  // namespace

GooglePlayGamesAuthAgent& GooglePlayGamesAuthAgent::Instance() {
  static GooglePlayGamesAuthAgent agent;
  return agent;
}

bool GooglePlayGamesAuthAgent::IsSignedIn() const { return Service().IsSignedIn(); }

const std::string& GooglePlayGamesAuthAgent::PlayerId() const { return Service().PlayerId(); }

std::string GooglePlayGamesAuthAgent::ServerAuthCode() const { return Service().ServerAuthCode(); }

void GooglePlayGamesAuthAgent::SetPlayer(std::string playerId) { Service().SetPlayer(std::move(playerId)); }

engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::ManualAuthenticateAsync() {
  ++_attempts;
  const GooglePlayGamesAuthStatus status = MapStatus(co_await SignIn(&GamesService::ManualAuthenticate));
  if (status != GooglePlayGamesAuthStatus::Success)
    Log::I("no game-service player on this device: sign-in failed", "game_service");
  co_return status;
}

engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::AuthenticateAsync() {
  co_return MapStatus(co_await SignIn(&GamesService::Authenticate));
}

void GooglePlayGamesAuthAgent::Reset() { _attempts = 0; }

}  // namespace mavo::sdk::framework::gameservices
