#pragma once
// The games-service sign-in method of the account service (AuthType Game), over one credential
// agent of the games sign-in provider: a login gives the signed-in player's credential or an error
// result (never an error of its own), and a stored credential differs from the current one when
// the player id does. Where the games service cannot be used (an iOS below the deployment's
// minimum), the delegate has no agent and is not registered.
#include <functional>
#include <memory>

#include "framework/core/account/AuthCredentialAgent.h"
#include "framework/core/account/IAuthCredentialDelegate.h"

namespace mavo::sdk::framework::gameservices {

class GamesCredentialDelegate final : public IAuthCredentialDelegate, public IAuthCredentialDelegateAvailability {
 public:
  // The support rule the constructor asks; replaceable before a delegate is made (tests).
  static std::function<bool()> GameServiceSupportProvider;
  // Every platform but iOS; there, the deployment's minimum version ("GamesDelegate").
  static bool ResolveGameServiceSupport();

  GamesCredentialDelegate();
  // `supported`: the platform check, fixed here instead of asked.
  explicit GamesCredentialDelegate(bool supported);

  AuthType Type() const override { return AuthType::Game; }
  bool CanRegisterDelegate() const override { return _isGameServiceSupported; }
  bool IsLogin() const override;
  // Never fails: a failed start of the provider is logged.
  engine::Task<void> Init() override;
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential> credential) override;
  engine::Task<AuthResult> Login() override;
  // Not offered by the games service: throws std::logic_error at the call.
  engine::Task<void> Logout() override;
  std::shared_ptr<Credential> DeserializeCredential(const std::string& text) override;

  // The agent, when there is one.
  bool TryGetCredentialAgent(AuthCredentialAgent*& agent) const;
  // The error result of a service that cannot be used here.
  static AuthResult UnsupportedGameServiceResult();

 private:
  bool _isGameServiceSupported;
  std::unique_ptr<AuthCredentialAgent> _gameCredentialAgent;
};

}  // namespace mavo::sdk::framework::gameservices
