#include "framework/gameservices/GamesCredentialDelegate.h"

#include <stdexcept>

#include "framework/core/log/Log.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GamesDelegate";

}  // namespace

bool GamesCredentialDelegate::IsLogin() const { return GooglePlayGamesAuthAgent::Instance().IsSignedIn(); }

engine::Task<void> GamesCredentialDelegate::Init() { co_return; }

engine::Task<bool> GamesCredentialDelegate::IsAuthChanged(std::shared_ptr<Credential>) {
  // The agent knows no player here, so there is no current sign-in to differ.
  co_return false;
}

engine::Task<AuthResult> GamesCredentialDelegate::Login() {
  if (!_supported) {
    co_return AuthResult::Error(std::make_exception_ptr(CredentialException(
        CredentialErrorCode::InitializationFailed, "Game service is unavailable on the current iOS version.")));
  }
  Log::E("Games authentication failed during login.", kTag);
  co_return AuthResult::Error(std::make_exception_ptr(
      CredentialException(CredentialErrorCode::AuthenticationFailed, "Games authentication failed during login.")));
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
