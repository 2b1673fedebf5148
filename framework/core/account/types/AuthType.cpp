/*
 * Maps the sign-in enumerations to fixed names. Since storage keys and request bodies use these
 * names, changing one also changes what is stored and sent.
 */
#include "framework/core/account/types/AuthType.h"

namespace mavo::sdk::framework {

std::string AuthUtils::GetAuthName(AuthType type) {
  switch (type) {
    case AuthType::Apple: return "Apple";
    case AuthType::Google: return "Google";
    case AuthType::Facebook: return "Facebook";
    case AuthType::Game: return "Game";
    case AuthType::Anonymous: return "Anonymous";
  }
  // For a value outside the enumeration, such as one cast from a number, the number is the name: 7
  // gives "7".
  return std::to_string(static_cast<int>(type));
}

const char* AuthUtils::IssuedSourceName(CredentialIssuedSource source) {
  switch (source) {
    case CredentialIssuedSource::Unknown: return "Unknown";
    case CredentialIssuedSource::Auth: return "Auth";
    case CredentialIssuedSource::Bind: return "Bind";
  }
  return "Unknown";
}

const char* AuthUtils::AuthCodeName(AuthCode code) {
  switch (code) {
    case AuthCode::Success: return "Success";
    case AuthCode::Conflict: return "Conflict";
    case AuthCode::Error: return "Error";
  }
  // An unlisted code reads as a failure, never as success.
  return "Error";
}

}  // namespace mavo::sdk::framework
