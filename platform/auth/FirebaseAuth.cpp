#include "platform/auth/FirebaseAuth.h"

#include "engine/core/ResetRegistry.h"

namespace platform::firebase {

FirebaseAuth& FirebaseAuth::Instance() {
  static FirebaseAuth instance;
  return instance;
}

std::optional<FirebaseUser> FirebaseAuth::CurrentUser() const {
  std::lock_guard lock(_mutex);
  return _user;
}

void FirebaseAuth::SignIn(std::string_view userId) {
  std::lock_guard lock(_mutex);
  if (userId.empty()) {
    _user.reset();
  } else {
    _user = FirebaseUser{std::string(userId)};
  }
}

void FirebaseAuth::SignOut() {
  std::lock_guard lock(_mutex);
  _user.reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseAuth::Instance().SignOut(); });
}  // namespace

}  // namespace platform::firebase
