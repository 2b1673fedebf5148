#pragma once
// The account model: the backend user of this installation, an account (the user with its
// signed-in cloud user), and the records the game's account delegate is told about.
#include <optional>
#include <string>

namespace mavo::sdk::framework {

enum class AuthType { Apple = 0, Google = 1, Facebook = 2, Game = 3, Anonymous = 4 };

struct MavoUser {
  std::string Uid;
  bool IsAnonymous = true;
  bool operator==(const MavoUser&) const = default;
};

// The signed-in user of the cloud authentication.
struct CloudUser {
  std::string UserId;
  bool operator==(const CloudUser&) const = default;
};

struct Account {
  std::optional<MavoUser> User;
  std::optional<CloudUser> FirebaseUser;
  bool operator==(const Account&) const = default;
};

struct AccountAuth {
  MavoUser User;
  AuthType Type = AuthType::Anonymous;
};

struct TransitionInfo {
  std::optional<MavoUser> From;
  std::optional<MavoUser> To;
};

struct AccountSwitchContext {
  std::optional<MavoUser> From;
  std::optional<MavoUser> To;
};

}  // namespace mavo::sdk::framework
