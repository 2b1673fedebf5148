/*
 * Holds the current player id and decides whether a newly resolved one may replace it. Two locks
 * share the work: the semaphore lets one refresh run at a time across its awaits, and the mutex
 * guards the id itself for short reads and writes.
 */
#include "framework/gameservices/GameServicesContext.h"

#include <utility>

#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServicePropertyExtension.h"
#include "framework/gameservices/GameServicePropertyKeys.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GameServices";

// Gives the refresh turn back however the refresh ends.
class Turn {
 public:
  // Does not wait itself: the caller must already hold the turn.
  explicit Turn(AsyncSemaphore& lock) : _lock(lock) {}
  // A copy would release the semaphore twice and let two refreshes in together.
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;
  ~Turn() { _lock.Release(); }

 private:
  AsyncSemaphore& _lock;
};

}  // namespace

std::string GameServicesContext::CurrentPlayerId() const {
  std::lock_guard lock(_mutex);
  return _currentPlayerId;
}

// Stores the id as given, without the fallback rule below. This is how a reset gets from "p1" back
// to "local_player", which a refresh cannot do.
void GameServicesContext::SetCurrentPlayerId(std::string playerId) {
  std::lock_guard lock(_mutex);
  _currentPlayerId = std::move(playerId);
}

engine::Task<std::string> GameServicesContext::RefreshPlayerIdAsync(std::shared_ptr<IAuthCredentialDelegate> authDelegate) {
  // Keeps the semaphore alive across the awaits. Declared before `turn`, it is destroyed after it,
  // so the release still finds a live object.
  const std::shared_ptr<GameServicesContext> self = shared_from_this();
  co_await _playerIdLock.WaitAsync();
  Turn turn(_playerIdLock);
  const std::string resolved = co_await GameServicePropertyExtension::ResolvePlayerIdAsync(std::move(authDelegate));
  co_return ApplyResolvedPlayerIdInternal(resolved);
}

std::string GameServicesContext::ApplyResolvedPlayerIdInternal(const std::string& playerId) {
  Log::D("receive resolved player id : " + playerId + " ", kTag);
  const std::string resolved = GameServicePropertyKeys::NormalizePlayerId(playerId);
  std::lock_guard lock(_mutex);
  const std::string current = GameServicePropertyKeys::NormalizePlayerId(_currentPlayerId);
  // "local_player" may just mean that nothing was found, so it never displaces a real player: with
  // "p1" current it leaves "p1", while "p2" would replace it.
  if (resolved == GameServicePropertyKeys::LocalPlayerId && current != GameServicePropertyKeys::LocalPlayerId) {
    Log::D("Ignore local player fallback and keep current player ID: " + current, kTag);
    return current;
  }
  // An empty stored id counts as "local_player" here; the field then stays empty, but the
  // normalised id is returned.
  if (current == resolved) {
    Log::D("current player id is as same as resolved player id : " + current, kTag);
    return current;
  }
  _currentPlayerId = resolved;
  Log::D("Game service player ID updated to " + resolved, kTag);
  return resolved;
}

}  // namespace mavo::sdk::framework::gameservices
