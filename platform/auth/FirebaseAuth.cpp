/*
 * Keeps the process-wide signed-in user, the installed custom-token verifier and a count of custom
 * sign-in attempts behind one mutex. A plain sign-in stores the given id directly, while a
 * custom-token sign-in stores the uid that the verifier returns. The reset registered at load time
 * clears all three, so a verifier must be installed again afterwards.
 */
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

void FirebaseAuth::SetCustomTokenVerifier(CustomTokenVerifier verifier) {
  std::lock_guard lock(_mutex);
  _verifier = std::move(verifier);
}

bool FirebaseAuth::HasCustomTokenVerifier() const {
  std::lock_guard lock(_mutex);
  return static_cast<bool>(_verifier);
}

std::optional<FirebaseUser> FirebaseAuth::SignInWithCustomToken(const std::string& token) {
  CustomTokenVerifier verifier;
  {
    std::lock_guard lock(_mutex);
    ++_customSignIns;
    // The copy lets the verifier run unlocked: it may block on a request, and one that called back
    // into this object would deadlock on the non-recursive mutex.
    verifier = _verifier;
  }
  if (!verifier || token.empty()) return std::nullopt;
  std::optional<std::string> uid = verifier(token);
  if (!uid || uid->empty()) return std::nullopt;
  std::lock_guard lock(_mutex);
  _user = FirebaseUser{*uid};
  return _user;
}

int FirebaseAuth::CustomTokenSignInCount() const {
  std::lock_guard lock(_mutex);
  return _customSignIns;
}

void FirebaseAuth::Reset() {
  std::lock_guard lock(_mutex);
  _user.reset();
  _verifier = nullptr;
  _customSignIns = 0;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { FirebaseAuth::Instance().Reset(); });
}  // namespace

}  // namespace platform::firebase
