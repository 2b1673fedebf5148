#pragma once
// Service header.
// The signed-in cloud user. On the desktop nobody is signed in until SignIn is called
// (by the account layer, or by a test). A custom-token sign-in is accepted only when the
// installed verifier knows the token (the backend that issued it signs it); without a verifier
// every such sign-in is refused. Thread-safe.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform::firebase {

struct FirebaseUser {
  std::string userId;
};

class FirebaseAuth {
 public:
  static FirebaseAuth& Instance();

  std::optional<FirebaseUser> CurrentUser() const;
  void SignIn(std::string_view userId);
  void SignOut();

  // The uid a custom token was issued for; none when the token is not one the issuer signed.
  using CustomTokenVerifier = std::function<std::optional<std::string>(const std::string& token)>;
  void SetCustomTokenVerifier(CustomTokenVerifier verifier);
  bool HasCustomTokenVerifier() const;
  // Signs in as the token's uid; none (the current user unchanged) when the token is refused.
  std::optional<FirebaseUser> SignInWithCustomToken(const std::string& token);
  int CustomTokenSignInCount() const;
  void Reset();

 private:
  mutable std::mutex _mutex;
  CustomTokenVerifier _verifier;
  int _customSignIns = 0;
  std::optional<FirebaseUser> _user;
};

}  // namespace platform::firebase
