/*
 * Turns a games sign-in into a request body, a stored JSON text and a text for logs. A credential
 * restored by FromJson carries the auth code it was stored with; RefreshAsync replaces that code
 * through QueryAuthCodeAsync, which asks the Google Play Games agent. The bind strategy is not
 * part of the credential: AuthBody works it out from the account store and the app spec at each
 * read, so two bodies of one credential can differ.
 */
#include "framework/gameservices/GamesCredential.h"

#include <functional>
#include <stdexcept>

#include "engine/storage/Json.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GamesCredential";

// Prefers the running core's app spec and falls back to the main flavour's while the core has
// none; with neither, the answer is ForceBind.
BindCredentialStrategy DeploymentStrategy() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  std::shared_ptr<const AppSpec> app = reva && reva->GetAppSpec() ? reva->GetAppSpec()
                                                                  : MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
  return app ? app->Deployment().BindGameCredentialStrategy() : BindCredentialStrategy::ForceBind;
}

}  // namespace

std::string PlayGameLoginAuthBody::ToJson() const {
  try {
    // The strategy travels as the enum's number and the auth code in clear, so this text is for
    // the request and not for logs.
    return engine::Json{{"playerId", PlayerId}, {"authCode", AuthCode}, {"bindStrategy", static_cast<int>(Strategy)}}
        .dump();
  } catch (const std::exception& e) {
    throw InvalidOperationError(std::string("序列化PlayGameLoginAuthBody时出错: ") + e.what());
  }
}

std::string PlayGameLoginAuthBody::ToString() const {
  return "PlayGameLoginAuthBody{playerId: " + PlayerId + ", authCode: " + MaskedLength(AuthCode) + "}";
}

bool PlayGameLoginAuthBody::Equals(const IAuthBody& other) const {
  const auto* body = dynamic_cast<const PlayGameLoginAuthBody*>(&other);
  return body && body->PlayerId == PlayerId;
}

// Name and auth code stay out of the hash, so a refresh does not change it.
std::size_t GamesCredential::GetHashCode() const {
  return std::hash<std::string>{}(_playerId) * 31 + static_cast<std::size_t>(Type());
}

std::shared_ptr<IAuthBody> GamesCredential::AuthBody() const {
  BindCredentialStrategy strategy = DeploymentStrategy();
  // One outside sign-in is enough to override the deployment: ForceBind with a bound Google
  // credential becomes IgnoreOnConflict. Null entries are skipped.
  for (const auto& [type, bound] : AccountDataStore::Instance().Credentials()) {
    if (bound && bound->IsThirdPart()) {
      strategy = BindCredentialStrategy::IgnoreOnConflict;
      break;
    }
  }
  return std::make_shared<PlayGameLoginAuthBody>(_playerId, _authCode, strategy);
}

engine::Task<std::string> GamesCredential::QueryAuthCodeAsync() {
  std::string code;
  try {
    code = co_await GooglePlayGamesAuthAgent::Instance().RequestServerAuthCodeAsync();
  } catch (const InvalidOperationError&) {
    // The agent reports a missing sign-in, a timeout and an empty code alike as
    // InvalidOperationError; callers get one credential error with that cause attached. Other
    // exception types pass through unchanged.
    throw CredentialException(CredentialErrorCode::AuthCodeRequestFailed, "Could not retrieve server auth code",
                              std::current_exception());
  }
  if (code.empty()) throw CredentialException(CredentialErrorCode::AuthCodeRequestFailed, "Could not retrieve server auth code");
  Log::D("Successfully retrieved server auth code from Google Play Games : " + MaskedLength(code), kTag);
  co_return code;
}

engine::Task<std::shared_ptr<Credential>> GamesCredential::RefreshAsync() {
  // Keeps the credential alive through the wait, as the coroutine otherwise holds a bare this.
  std::shared_ptr<Credential> self = shared_from_this();
  _authCode = co_await QueryAuthCodeAsync();
  co_return self;
}

// The masked form must not be stored: FromJson would take the mask for a real auth code.
std::string GamesCredential::Json(bool masked) const {
  try {
    return engine::Json{{"playerId", _playerId},
                        {"playerName", _playerName},
                        {"authCode", masked ? MaskedLength(_authCode) : _authCode},
                        {"issuedSource", static_cast<int>(IssuedSource())}}
        .dump(2);
  } catch (const std::exception& e) {
    throw InvalidOperationError(std::string("序列化GamesCredential时出错: ") + e.what());
  }
}

std::string GamesCredential::ToJson() const { return Json(false); }

std::string GamesCredential::ToMaskedJson() const { return Json(true); }

// A readable object without a player id is not a failure: it gives a credential whose IsValid is
// false.
std::shared_ptr<GamesCredential> GamesCredential::FromJson(const std::string& text) {
  try {
    const engine::Json json = engine::ParseJsonOrThrow(text);
    if (!json.is_object()) throw InvalidOperationError("Deserialization returned null");
    // A missing or null key reads as empty, while a value of another type throws and so refuses
    // the whole text.
    auto field = [&](const char* key) -> std::string {
      auto it = json.find(key);
      if (it == json.end() || it->is_null()) return {};
      return it->get<std::string>();
    };
    // The presence of authCode decides, not its value: {"authCode":"","serverAuthCode":"x"} gives
    // an empty code.
    std::string code = json.contains("authCode") ? field("authCode") : field("serverAuthCode");
    auto credential = std::make_shared<GamesCredential>(field("playerId"), std::move(code), field("playerName"));
    // Without an integer here the credential keeps the source it was constructed with.
    if (auto source = json.find("issuedSource"); source != json.end() && source->is_number_integer())
      credential->SetIssueSource(static_cast<CredentialIssuedSource>(source->get<int>()));
    return credential;
  } catch (const engine::Json::exception&) {
    Log::E("JSON error occurred while deserializing game credential", kTag, std::current_exception());
  } catch (const std::invalid_argument&) {  // not JSON, or nested past the parser's bound
    Log::E("JSON error occurred while deserializing game credential", kTag, std::current_exception());
  } catch (...) {
    Log::E("Unknown error occurred while deserializing game credential", kTag, std::current_exception());
  }
  return nullptr;
}

std::string GamesCredential::ToString() const {
  return "GamesCredential{\n  playerId: " + _playerId + "\n  playerName: " + _playerName +
         "\n  Credential{\n    IssuedSource: " + AuthUtils::IssuedSourceName(IssuedSource()) +
         "\n    authType: " + AuthUtils::GetAuthName(Type()) + "\n    " + AuthBody()->ToString() + "\n  }\n}";
}

}  // namespace mavo::sdk::framework::gameservices
