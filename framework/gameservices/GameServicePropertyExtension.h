#pragma once
// Finds the game-service player: the sign-in method's credential for the player already signed in
// to the games service (it starts no sign-in), else the games credential the account keeps (bound,
// then known on the device), else "local_player". A failed sign-in is not an error.
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/IAuthCredentialDelegate.h"

namespace mavo::sdk::framework::gameservices {

class GameServicePropertyExtension {
 public:
  // A normalised player id.
  static engine::Task<std::string> ResolvePlayerIdAsync(std::shared_ptr<IAuthCredentialDelegate> authDelegate);
};

}  // namespace mavo::sdk::framework::gameservices
