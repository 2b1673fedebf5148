#include "framework/gameservices/GamesCredentialDelegate.h"

#include <stdexcept>

#include "framework/core/log/Log.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/gameservices/GooglePlayGamesCredentialProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {
constexpr const char* kTag = "GamesDelegate";

AuthResult Failure(CredentialErrorCode code, const std::string& message) {
  return AuthResult::Error(std::make_exception_ptr(CredentialException(code, message)));
}
}  // namespace

GamesCredentialDelegate::GamesCredentialDelegate(bool supported)
    : _supported(supported), _agent(std::make_shared<GooglePlayGamesCredentialProvider>()) {}

bool GamesCredentialDelegate::IsLogin() const { return GooglePlayGamesAuthAgent::Instance().IsSignedIn(); }

engine::Task<void> GamesCredentialDelegate::Init() {
  try {
    co_await _agent.Initialize();
  } catch (const CredentialException&) {
    Log::E("Games initialization failed.", kTag);
    throw;
  } catch (...) {
    Log::E("Unknown exception occurred during games initialization.", kTag);
    throw;
  }
}

engine::Task<bool> GamesCredentialDelegate::IsAuthChanged(std::shared_ptr<Credential> credential) {
  std::shared_ptr<Credential> current;
  try {
    current = co_await _agent.GetCredential();
  } catch (const CredentialException&) {
    co_return false;  // nobody signed in: nothing to differ
  }
  co_return !credential || !current || current->AuthBody()->ToJson() != credential->AuthBody()->ToJson();
}

engine::Task<AuthResult> GamesCredentialDelegate::Login() {
  if (!_supported) {
    co_return Failure(CredentialErrorCode::InitializationFailed, "Game service is unavailable on the current iOS version.");
  }
  std::shared_ptr<Credential> credential;
  try {
    credential = co_await _agent.GetCredential();
  } catch (const CredentialException& e) {
    const char* text = nullptr;
    switch (e.ErrorCode()) {
      case CredentialErrorCode::AuthenticationCancelled: text = "Games authentication cancelled during login."; break;
      case CredentialErrorCode::RequestRefused: text = "Games authentication refused during login."; break;
      case CredentialErrorCode::PlayerDataNotFound: text = "Retrieving player data failed during login"; break;
      default: text = "Games authentication failed during login."; break;
    }
    Log::E(text, kTag);
    co_return Failure(e.ErrorCode(), text);
  } catch (...) {
    Log::E("Unknown exception occurred during login", kTag);
    co_return AuthResult::Error(std::current_exception());
  }
  if (!std::dynamic_pointer_cast<GamesCredential>(credential)) {
    co_return Failure(CredentialErrorCode::AuthenticationFailed, "Invalid credential type.");
  }
  co_return AuthResult::Success(credential);
}

engine::Task<void> GamesCredentialDelegate::Logout() {
  throw std::logic_error("Logout is not implemented for the games service");
  co_return;
}

std::shared_ptr<Credential> GamesCredentialDelegate::DeserializeCredential(const std::string& text) {
  if (text.empty()) {
    Log::E("Deserializing game credential failed: data is empty", kTag);
    return nullptr;
  }
  return GamesCredential::FromJson(text);
}

}  // namespace mavo::sdk::framework::gameservices
