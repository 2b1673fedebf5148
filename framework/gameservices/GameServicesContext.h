#pragma once
// Who the game-service player is: "local_player" until a games-service sign-in names a player.
// A refresh resolves the id from a sign-in method or the account's stored credentials; refreshes
// run one at a time in the order asked, each seeing the id the previous one left. Once a player is
// known, a refresh that finds nobody keeps that player, so records are never filed under
// "local_player" by a failed resolution. Reads take no turn and may come from any thread.
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/IAuthCredentialDelegate.h"
#include "framework/core/utils/AsyncSemaphore.h"

namespace mavo::sdk::framework::gameservices {

class IGameServiceContext {
 public:
  virtual ~IGameServiceContext() = default;
  virtual std::string CurrentPlayerId() const = 0;
};

class GameServicesContext : public IGameServiceContext, public std::enable_shared_from_this<GameServicesContext> {
 public:
  std::string CurrentPlayerId() const override;
  void SetCurrentPlayerId(std::string playerId);

  // The id now current after resolving it with `authDelegate` (none allowed).
  engine::Task<std::string> RefreshPlayerIdAsync(std::shared_ptr<IAuthCredentialDelegate> authDelegate);
  // Takes a resolved id (normalised first) and answers the id now current.
  std::string ApplyResolvedPlayerIdInternal(const std::string& playerId);

 private:
  AsyncSemaphore _playerIdLock{1};
  mutable std::mutex _mutex;
  std::string _currentPlayerId = "local_player";
};

}  // namespace mavo::sdk::framework::gameservices
