#include "framework/gameservices/GooglePlayGamesCredentialProvider.h"

#include "engine/core/Async.h"
#include "framework/core/account/AccountManager.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

namespace mavo::sdk::framework::gameservices {
namespace {
constexpr const char* kTag = "PlayGamesCredential";

engine::Task<void> Authenticate(engine::TaskCompletionSource<bool> done) {
  bool signedIn = false;
  try {
    signedIn = co_await GooglePlayGamesAuthAgent::Instance().AuthenticateAsync() == GooglePlayGamesAuthStatus::Success;
  } catch (...) {
    Log::W("Google Play Games sign-in failed: " + engine::DescribeException(std::current_exception()), kTag);
  }
  done.TrySetResult(signedIn);
}
}  // namespace

engine::Task<bool> GooglePlayGamesCredentialProvider::Initialize() {
  co_await engine::SwitchToMainThread();
  Log::I("Initializing Google Play Games...", kTag);
  engine::TaskCompletionSource<bool> done;
  AccountManager::AddPendingPreparation(done);
  engine::Forget(Authenticate(done));
  co_return true;
}

engine::Task<void> GooglePlayGamesCredentialProvider::SignInAsync() {
  co_await GooglePlayGamesAuthAgent::Instance().ManualAuthenticateAsync();
}

engine::Task<std::shared_ptr<Credential>> GooglePlayGamesCredentialProvider::GetCredential() {
  const GooglePlayGamesAuthAgent& agent = GooglePlayGamesAuthAgent::Instance();
  if (!agent.IsSignedIn())
    throw CredentialException(CredentialErrorCode::AuthenticationFailed, "no game-service player is signed in");
  co_return std::make_shared<GamesCredential>(agent.PlayerId(), agent.ServerAuthCode(), "Player " + agent.PlayerId());
}

}  // namespace mavo::sdk::framework::gameservices
