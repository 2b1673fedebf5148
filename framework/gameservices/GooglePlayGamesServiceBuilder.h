#pragma once
// Wires the games service, its data store and its achievement provider together; the game adds the
// result to the game-service package.
//
//   builder.AddService(GooglePlayGamesServiceBuilder::Build(nullptr));
#include <memory>

#include "framework/gameservices/GooglePlayGamesService.h"

namespace mavo::sdk::framework::gameservices {

class GooglePlayGamesServiceBuilder {
 public:
  // None: the service finds the credential manager's games sign-in method when it starts.
  static std::shared_ptr<GooglePlayGamesService> Build(std::shared_ptr<IAuthCredentialDelegate> authCredentialDelegate);
};

}  // namespace mavo::sdk::framework::gameservices
