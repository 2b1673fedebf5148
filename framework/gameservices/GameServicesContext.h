#pragma once
// Who the game-service player is: "local_player" until a games-service sign-in names a player.
// Read from any thread; changed by the player-id refresh.
#include <mutex>
#include <string>

namespace mavo::sdk::framework::gameservices {

class IGameServiceContext {
 public:
  virtual ~IGameServiceContext() = default;
  virtual std::string CurrentPlayerId() const = 0;
};

class GameServicesContext : public IGameServiceContext {
 public:
  std::string CurrentPlayerId() const override;
  void SetCurrentPlayerId(std::string playerId);

 private:
  mutable std::mutex _mutex;
  std::string _currentPlayerId = "local_player";
};

}  // namespace mavo::sdk::framework::gameservices
