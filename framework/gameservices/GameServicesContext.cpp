#include "framework/gameservices/GameServicesContext.h"

#include <utility>

namespace mavo::sdk::framework::gameservices {

std::string GameServicesContext::CurrentPlayerId() const {
  std::lock_guard lock(_mutex);
  return _currentPlayerId;
}

void GameServicesContext::SetCurrentPlayerId(std::string playerId) {
  std::lock_guard lock(_mutex);
  _currentPlayerId = std::move(playerId);
}

}  // namespace mavo::sdk::framework::gameservices
