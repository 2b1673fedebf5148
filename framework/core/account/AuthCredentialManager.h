#pragma once
// The registered sign-in methods, one per type in registration order, and the routing of sign-in,
// sign-out, change checks and parsing to them. Built once at start-up on the main thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/account/IAuthCredentialDelegate.h"

namespace mavo::sdk::framework {

class AuthCredentialManager {
 public:
  // Registers the delegates in order (an unavailable one is skipped, a second one of a type is
  // dropped with a warning), initialising each as it is added; then the new manager is the instance.
  static engine::Task<void> Initialize(std::vector<std::shared_ptr<IAuthCredentialDelegate>> delegates);
  // std::logic_error "AuthCredentialManager is not initialized." before Initialize completed.
  static AuthCredentialManager& Instance();
  static bool IsInitialized();
  static void Reset();

  std::vector<AuthType> SupportedAuthTypes() const;
  std::vector<std::shared_ptr<IAuthCredentialDelegate>> SupportedAuthCredentialDelegates() const;
  bool IsLogin(AuthType type) const;
  // An unregistered type gives an error result "Delegate not found".
  engine::Task<AuthResult> LoginWith(AuthType type);
  // An unregistered type fails with "Delegate not found".
  engine::Task<void> Logout(AuthType type);
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential> credential);
  std::shared_ptr<Credential> DeserializeCredential(AuthType type, const std::string& text) const;

 private:
  std::shared_ptr<IAuthCredentialDelegate> Find(AuthType type) const;

  std::vector<std::pair<AuthType, std::shared_ptr<IAuthCredentialDelegate>>> _delegates;
};

}  // namespace mavo::sdk::framework
