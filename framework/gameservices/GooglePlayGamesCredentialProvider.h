#pragma once
// The games-service sign-in provider behind the Game sign-in method: at start it registers a
// preparation with the account service (so the account start waits for the silent sign-in, which
// the account service bounds) and runs the agent's start-up sign-in without waiting; the
// credential is the signed-in player's id and name, without an auth code.
#include <memory>

#include "framework/core/account/AuthCredentialAgent.h"

namespace mavo::sdk::framework::gameservices {

class GooglePlayGamesCredentialProvider final : public IAuthCredentialProvider {
 public:
  // Always true.
  engine::Task<bool> Initialize() override;
  // The player's own sign-in; CredentialException when it does not succeed (canceled:
  // AuthenticationCancelled, otherwise AuthenticationFailed).
  engine::Task<void> SignInAsync() override;
  // CredentialException(RequestRefused) "User is not authenticated" while nobody is signed in.
  engine::Task<std::shared_ptr<Credential>> GetCredential() override;

  // The agent's start-up sign-in's answer into `completion` (its error too).
  static engine::Task<void> EnsureAuthenticatedAsync(engine::TaskCompletionSource<bool> completion);
};

}  // namespace mavo::sdk::framework::gameservices
