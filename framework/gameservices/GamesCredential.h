#pragma once
// The games-service sign-in's credential: the player id, a server auth code and the player name.
// Its request body is {"playerId", "authCode", "bindStrategy"}.
#include <memory>
#include <string>

#include "framework/core/account/Credential.h"

namespace mavo::sdk::framework::gameservices {

class PlayGameLoginAuthBody final : public IAuthBody {
 public:
  PlayGameLoginAuthBody(std::string playerId, std::string authCode, BindCredentialStrategy strategy)
      : PlayerId(std::move(playerId)), AuthCode(std::move(authCode)), Strategy(strategy) {}
  std::string ToJson() const override;
  std::string ToString() const override;

  std::string PlayerId;
  std::string AuthCode;
  BindCredentialStrategy Strategy;
};

class GamesCredential final : public Credential {
 public:
  GamesCredential(std::string playerId, std::string serverAuthCode, std::string playerName,
                  BindCredentialStrategy strategy = BindCredentialStrategy::PromptOnConflict)
      : _playerId(std::move(playerId)),
        _authCode(std::move(serverAuthCode)),
        _playerName(std::move(playerName)),
        _strategy(strategy) {}

  AuthType Type() const override { return AuthType::Game; }
  std::shared_ptr<IAuthBody> AuthBody() const override {
    return std::make_shared<PlayGameLoginAuthBody>(_playerId, _authCode, _strategy);
  }
  bool IsValid() const override { return !_playerId.empty(); }
  // The same player with the games agent's current server auth code.
  engine::Task<std::shared_ptr<Credential>> RefreshAsync() override;
  // {"playerId", "serverAuthCode", "playerName"}.
  std::string ToJson() const override;
  // std::runtime_error "Deserialization returned null" when the text holds no object.
  static std::shared_ptr<GamesCredential> FromJson(const std::string& text);

  const std::string& PlayerId() const { return _playerId; }
  const std::string& PlayerName() const { return _playerName; }

 private:
  std::string _playerId;
  std::string _authCode;
  std::string _playerName;
  BindCredentialStrategy _strategy;
};

}  // namespace mavo::sdk::framework::gameservices
