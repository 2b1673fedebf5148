/*
 * Turns an empty player id into the local player and joins ids into record keys.
 */
#include "framework/gameservices/GameServicePropertyKeys.h"

#include "framework/gameservices/GameServiceErrors.h"

namespace mavo::sdk::framework::gameservices {

std::string GameServicePropertyKeys::NormalizePlayerId(std::string_view playerId) {
  return playerId.empty() ? std::string(LocalPlayerId) : std::string(playerId);
}

std::string GameServicePropertyKeys::BuildRecordId(std::string_view playerId, std::string_view achievementId) {
  // Empty ids are refused here, not replaced, so callers normalise the player id first.
  if (playerId.empty()) throw ArgumentError("Player id can not be null or empty.", "playerId");
  if (achievementId.empty()) throw ArgumentError("Achievement id can not be null or empty.", "achievementId");
  std::string key;
  // One allocation at most: "local_player" and "Object_Seeker_I" need 12 + 1 + 15 = 28 characters.
  key.reserve(playerId.size() + 1 + achievementId.size());
  key.append(playerId).append(":").append(achievementId);
  return key;
}

}  // namespace mavo::sdk::framework::gameservices
