#pragma once
// The games-service sign-in method of the account service (AuthType Game), over the games
// sign-in provider: a login gives the signed-in player's credential, or an error result.
#include "framework/core/account/AuthCredentialAgent.h"
#include "framework/core/account/IAuthCredentialDelegate.h"

namespace mavo::sdk::framework::gameservices {

class GamesCredentialDelegate final : public IAuthCredentialDelegate, public IAuthCredentialDelegateAvailability {
 public:
  // `supported`: the platform check of the games service, fixed at construction.
  explicit GamesCredentialDelegate(bool supported = true);

  AuthType Type() const override { return AuthType::Game; }
  bool CanRegisterDelegate() const override { return _supported; }
  bool IsLogin() const override;
  engine::Task<void> Init() override;
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential> credential) override;
  engine::Task<AuthResult> Login() override;
  // Not offered by the games service: fails, which the account service logs and ignores.
  engine::Task<void> Logout() override;
  std::shared_ptr<Credential> DeserializeCredential(const std::string& text) override;

 private:
  bool _supported;
  AuthCredentialAgent _agent;
};

}  // namespace mavo::sdk::framework::gameservices
