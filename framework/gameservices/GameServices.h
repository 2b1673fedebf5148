#pragma once
// The process's game-services registry. So far it holds the player context that the achievement
// records are keyed by; setting up the services and their providers comes with the achievement
// service.
#include <memory>

#include "framework/gameservices/GameServicesContext.h"

namespace mavo::sdk::framework::gameservices {

class GameServices {
 public:
  // A reset of the process state brings it back to "local_player".
  static GameServices& Instance();

  const IGameServiceContext& Context() const { return _context; }
  GameServicesContext& ContextInternal() { return _context; }

 private:
  GameServicesContext _context;
};

}  // namespace mavo::sdk::framework::gameservices
