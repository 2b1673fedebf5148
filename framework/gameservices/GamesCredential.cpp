#include "framework/gameservices/GamesCredential.h"

#include <stdexcept>

#include "engine/storage/Json.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

namespace mavo::sdk::framework::gameservices {

std::string PlayGameLoginAuthBody::ToJson() const {
  return engine::Json{{"playerId", PlayerId}, {"authCode", AuthCode}, {"bindStrategy", static_cast<int>(Strategy)}}.dump();
}

std::string PlayGameLoginAuthBody::ToString() const {
  return "PlayGameLoginAuthBody{PlayerId: " + MaskedLength(PlayerId) + ", AuthCode: " + MaskedLength(AuthCode) +
         ", BindStrategy: " + std::to_string(static_cast<int>(Strategy)) + "}";
}

std::string GamesCredential::ToJson() const {
  return engine::Json{{"playerId", _playerId}, {"serverAuthCode", _authCode}, {"playerName", _playerName}}.dump();
}

engine::Task<std::shared_ptr<Credential>> GamesCredential::RefreshAsync() {
  const GooglePlayGamesAuthAgent& agent = GooglePlayGamesAuthAgent::Instance();
  std::string code = agent.PlayerId() == _playerId ? agent.ServerAuthCode() : _authCode;
  co_return std::make_shared<GamesCredential>(_playerId, std::move(code), _playerName, _strategy);
}

std::shared_ptr<GamesCredential> GamesCredential::FromJson(const std::string& text) {
  const engine::Json json = engine::Json::parse(text, nullptr, false);
  if (!json.is_object()) throw std::runtime_error("Deserialization returned null");
  auto field = [&](const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  return std::make_shared<GamesCredential>(field("playerId"), field("serverAuthCode"), field("playerName"));
}

}  // namespace mavo::sdk::framework::gameservices
