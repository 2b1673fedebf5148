#pragma once
// The games-service sign-in's credential (AuthType Game): the player's id and name, and the last
// server auth code fetched for it. Its request body is {"playerId", "authCode", "bindStrategy"};
// no text form or log line shows the auth code, only its length.
#include <memory>
#include <string>

#include "framework/core/account/Credential.h"

namespace mavo::sdk::framework::gameservices {

class PlayGameLoginAuthBody final : public IAuthBody {
 public:
  PlayGameLoginAuthBody(std::string playerId, std::string authCode,
                        BindCredentialStrategy strategy = BindCredentialStrategy::IgnoreOnConflict)
      : PlayerId(std::move(playerId)), AuthCode(std::move(authCode)), Strategy(strategy) {}
  // Compact: {"playerId":"p1","authCode":"","bindStrategy":2}.
  std::string ToJson() const override;
  std::string ToString() const override;
  // The same player id; the code and the strategy do not count, nor does another kind of body.
  bool Equals(const IAuthBody& other) const override;

  std::string PlayerId;
  std::string AuthCode;
  BindCredentialStrategy Strategy;
};

class GamesCredential final : public Credential {
 public:
  GamesCredential(std::string playerId, std::string playerName)
      : _playerId(std::move(playerId)), _playerName(std::move(playerName)) {}
  // With an auth code already fetched (a stored credential).
  GamesCredential(std::string playerId, std::string authCode, std::string playerName)
      : _playerId(std::move(playerId)), _playerName(std::move(playerName)), _authCode(std::move(authCode)) {}

  AuthType Type() const override { return AuthType::Game; }
  // By the player id, as equality goes.
  std::size_t GetHashCode() const override;
  // A new body on every read: IgnoreOnConflict while the account has an outside sign-in bound
  // (Apple, Google, Facebook), else the deployment's strategy for the games sign-in.
  std::shared_ptr<IAuthBody> AuthBody() const override;
  bool IsValid() const override { return !_playerId.empty(); }
  // Fetches a new server auth code into this credential and yields it; on a failure the earlier
  // code stays.
  engine::Task<std::shared_ptr<Credential>> RefreshAsync() override;
  // CredentialException(AuthCodeRequestFailed) "Could not retrieve server auth code".
  static engine::Task<std::string> QueryAuthCodeAsync();
  // The stored form, indented: "playerId", "playerName", "authCode", "issuedSource".
  std::string ToJson() const override;
  // The stored form with the auth code masked, for log lines.
  std::string ToMaskedJson() const;
  // Null (and an error line) for a text that is not a credential. Reads "serverAuthCode" too,
  // which earlier builds stored.
  static std::shared_ptr<GamesCredential> FromJson(const std::string& text);
  std::string ToString() const override;

  const std::string& PlayerId() const { return _playerId; }
  const std::string& PlayerName() const { return _playerName; }
  const std::string& AuthCode() const { return _authCode; }

 private:
  std::string Json(bool masked) const;

  std::string _playerId;
  std::string _playerName;
  std::string _authCode;
};

}  // namespace mavo::sdk::framework::gameservices
