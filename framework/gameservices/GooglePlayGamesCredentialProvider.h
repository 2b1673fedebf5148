#pragma once
// The games-service sign-in provider behind the Game sign-in method: at start it registers a
// preparation with the account service (so the account start waits for the silent sign-in, at
// most 100 s) and signs in without waiting; the credential is the signed-in player's.
#include <memory>

#include "framework/core/account/AuthCredentialAgent.h"

namespace mavo::sdk::framework::gameservices {

class GooglePlayGamesCredentialProvider final : public IAuthCredentialProvider {
 public:
  engine::Task<bool> Initialize() override;
  engine::Task<void> SignInAsync() override;
  // CredentialException(AuthenticationFailed) while no player is signed in.
  engine::Task<std::shared_ptr<Credential>> GetCredential() override;
};

}  // namespace mavo::sdk::framework::gameservices
