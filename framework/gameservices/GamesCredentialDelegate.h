#pragma once
// The games-service sign-in method of the account service. Its sign-in agent comes with the games
// service; until then it only says which method it is and that it may be registered here.
#include "framework/core/account/IAccountAuthDelegate.h"

namespace mavo::sdk::framework::gameservices {

class GamesCredentialDelegate final : public IAuthCredentialDelegate {
 public:
  AuthType Type() const override { return AuthType::Game; }
  bool CanRegisterDelegate() const override { return true; }
};

}  // namespace mavo::sdk::framework::gameservices
