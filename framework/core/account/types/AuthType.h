#pragma once
// The sign-in model's enumerations and their names (storage keys and request bodies use the names).
#include <string>

namespace mavo::sdk::framework {

enum class AuthType { Apple = 0, Google = 1, Facebook = 2, Game = 3, Anonymous = 4 };
// How a credential was used: to sign in or to bind it to the current account.
enum class CredentialIssuedSource { Unknown = 0, Auth = 1, Bind = 2 };
// What to do when a sign-in is already bound to another account.
enum class BindCredentialStrategy { ForceBind = 0, PromptOnConflict = 1, IgnoreOnConflict = 2 };
enum class AuthCode { Success = 0, Conflict = 1, Error = 2 };

class AuthUtils {
 public:
  // "Apple", "Google", "Facebook", "Game", "Anonymous".
  static std::string GetAuthName(AuthType type);
  static const char* IssuedSourceName(CredentialIssuedSource source);
  static const char* AuthCodeName(AuthCode code);
  // Every type, in their numeric order.
  static constexpr AuthType AllTypes[] = {AuthType::Apple, AuthType::Google, AuthType::Facebook, AuthType::Game,
                                         AuthType::Anonymous};
};

}  // namespace mavo::sdk::framework
