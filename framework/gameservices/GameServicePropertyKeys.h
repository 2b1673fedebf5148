#pragma once
// The rules for player ids and record keys. Nobody signed in is the player "local_player", and
// every id that is stored or compared goes through NormalizePlayerId first; a record's key is the
// player id, ":" and the achievement id ("local_player:Object_Seeker_I").
#include <string>
#include <string_view>

namespace mavo::sdk::framework::gameservices {

class GameServicePropertyKeys {
 public:
  static constexpr const char* LocalPlayerId = "local_player";

  // "local_player" for an empty id; any other id unchanged (no trimming, no case change).
  static std::string NormalizePlayerId(std::string_view playerId);
  // `ArgumentError` for an empty player or achievement id.
  static std::string BuildRecordId(std::string_view playerId, std::string_view achievementId);
};

}  // namespace mavo::sdk::framework::gameservices
