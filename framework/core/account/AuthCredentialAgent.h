#pragma once
// Wraps a platform sign-in provider for a sign-in method's delegate (log tag "AuthCredentialAgent").
#include <memory>

#include "engine/core/Task.h"
#include "framework/core/account/Credential.h"

namespace mavo::sdk::framework {

class IAuthCredentialProvider {
 public:
  virtual ~IAuthCredentialProvider() = default;
  virtual engine::Task<bool> Initialize() = 0;
  virtual engine::Task<void> SignInAsync() = 0;
  virtual engine::Task<std::shared_ptr<Credential>> GetCredential() = 0;
};

class AuthCredentialAgent {
 public:
  explicit AuthCredentialAgent(std::shared_ptr<IAuthCredentialProvider> provider) : _provider(std::move(provider)) {}
  // Fails with CredentialException(InitializationFailed) when the provider answers false.
  engine::Task<void> Initialize();
  engine::Task<std::shared_ptr<Credential>> GetCredential() { return _provider->GetCredential(); }

 private:
  std::shared_ptr<IAuthCredentialProvider> _provider;
};

}  // namespace mavo::sdk::framework
