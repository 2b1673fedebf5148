#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::gameservices {
namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { GooglePlayGamesAuthAgent::Instance().Reset(); });
}

GooglePlayGamesAuthAgent& GooglePlayGamesAuthAgent::Instance() {
  static GooglePlayGamesAuthAgent agent;
  return agent;
}

engine::Task<GooglePlayGamesAuthStatus> GooglePlayGamesAuthAgent::ManualAuthenticateAsync() {
  ++_attempts;
  co_await engine::NextFrame();
  Log::I("no game-service platform on this device: sign-in failed", "game_service");
  co_return GooglePlayGamesAuthStatus::Failed;
}

void GooglePlayGamesAuthAgent::Reset() {
  _signedIn = false;
  _attempts = 0;
}

}  // namespace mavo::sdk::framework::gameservices
