#pragma once
// The account model: the backend user, an account snapshot, a sign-in's result and the records
// of an account switch. Text forms show tokens by their length only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/core/account/Credential.h"
#include "framework/core/account/types/AuthType.h"
#include "framework/core/device/DeviceInfo.h"
#include "framework/core/storage/PropertyBundle.h"

namespace mavo::sdk::framework {

using utils::device::DeviceInfo;

class MavoUser {
 public:
  MavoUser() = default;
  MavoUser(std::string uid, std::string token, std::string firebaseToken, std::uint64_t createdAtTimestamp,
           std::string uid2Identity)
      : Uid(std::move(uid)),
        Token(std::move(token)),
        FirebaseToken(std::move(firebaseToken)),
        CreatedAtTimestamp(createdAtTimestamp),
        Uid2Identity(std::move(uid2Identity)) {}

  std::string Uid;
  std::string Token;
  bool NewUser = false;
  std::string FirebaseToken;
  std::uint64_t CreatedAtTimestamp = 0;
  std::string Uid2Identity;

  // Uid, token and Firebase token all present.
  bool IsValid() const { return !Uid.empty() && !Token.empty() && !FirebaseToken.empty(); }
  // Uid, token, Firebase token and creation time equal.
  bool IsSame(const std::optional<MavoUser>& other) const;
  // Each given value replaces the old one; NewUser of the copy is false.
  MavoUser CopyWith(std::optional<std::string> firebaseToken, std::optional<std::string> token,
                    std::optional<std::string> uid2Identity) const;
  // {"uid", "token", "newUser", "firebaseToken", "createdAtTimestamp", "uid2Identity"}.
  std::string ToJson() const;
  // None for a text that is no JSON object; missing fields keep their defaults.
  static std::optional<MavoUser> FromJson(const std::string& text);
  std::string ToString() const;
  bool operator==(const MavoUser&) const = default;
};

// The signed-in user of the Firebase authentication.
struct CloudUser {
  std::string UserId;
  bool operator==(const CloudUser&) const = default;
};

using CredentialMap = std::map<AuthType, std::shared_ptr<Credential>>;

struct Account {
  std::optional<MavoUser> User;
  std::optional<DeviceInfo> Device;
  std::optional<CloudUser> FirebaseUser;
  CredentialMap Credentials;
  CredentialMap DiscreteCredentials;

  std::string Uid() const { return User ? User->Uid : std::string(); }
  static Account Restore(std::optional<MavoUser> user, std::optional<DeviceInfo> device,
                         std::optional<CloudUser> firebaseUser, CredentialMap credentials, CredentialMap discrete) {
    return {std::move(user), std::move(device), std::move(firebaseUser), std::move(credentials), std::move(discrete)};
  }
};

struct AccountAuth {
  MavoUser User;
  std::shared_ptr<Credential> Credential;
  bool IsBind = false;

  bool IsValid() const { return !User.Uid.empty(); }
  const std::string& Uid() const { return User.Uid; }
  const std::string& MavoToken() const { return User.Token; }
  std::string ToString() const;
};

struct TransitionInfo {
  MavoUser User;
  std::shared_ptr<Credential> Credential;
  std::optional<MavoUser> OldUser;
  TransitionInfo Copy() const { return *this; }
};

struct AccountSwitchContext {
  TransitionInfo TransitionInfo;
  storage::PropertyBundle OldUserPropertyBundle;
};

struct FirebaseAccountAuth {
  std::string Token;
  std::optional<CloudUser> FirebaseUser;
  std::string Uid() const { return FirebaseUser ? FirebaseUser->UserId : std::string(); }
};

enum class AccountDataStatus { Idle = 0, Initializing = 1, Initialized = 2, Waiting = 3, Error = 4 };

}  // namespace mavo::sdk::framework
