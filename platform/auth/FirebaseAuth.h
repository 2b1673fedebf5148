#pragma once
// The signed-in cloud user. On the desktop nobody is signed in until SignIn is called
// (by the account layer, or by a test). Thread-safe.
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

 private:
  mutable std::mutex _mutex;
  std::optional<FirebaseUser> _user;
};

}  // namespace platform::firebase
