#pragma once
// One sign-in method (anonymous, a games service, a social network) as the credential manager
// drives it.
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/AuthResult.h"
#include "framework/core/account/Credential.h"

namespace mavo::sdk::framework {

class IAuthCredentialDelegate {
 public:
  virtual ~IAuthCredentialDelegate() = default;
  virtual AuthType Type() const = 0;
  // The platform side is signed in.
  virtual bool IsLogin() const = 0;
  virtual engine::Task<void> Init() = 0;
  // The platform's current sign-in differs from the credential.
  virtual engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential> credential) = 0;
  virtual engine::Task<AuthResult> Login() = 0;
  virtual engine::Task<void> Logout() = 0;
  // None when the text holds no credential of this method.
  virtual std::shared_ptr<Credential> DeserializeCredential(const std::string& text) = 0;
};

// Offered by a method that cannot be used everywhere.
class IAuthCredentialDelegateAvailability {
 public:
  virtual ~IAuthCredentialDelegateAvailability() = default;
  virtual bool CanRegisterDelegate() const = 0;
};

}  // namespace mavo::sdk::framework
