#pragma once
// The framework's own sign-in method: the device's anonymous secret (a random UUID kept, sealed, in
// the app properties) identifies the anonymous backend account.
#include <memory>
#include <string>

#include "framework/core/account/IAuthCredentialDelegate.h"

namespace mavo::sdk::framework {

class AnonymousLoginAuthBody final : public IAuthBody {
 public:
  explicit AnonymousLoginAuthBody(std::string secret = {}) : Secret(std::move(secret)) {}
  // {"secret": secret}; std::logic_error when the secret is no valid UTF-8.
  std::string ToJson() const override;
  std::string ToString() const override { return "AnonymousLoginAuthBody{Secret: " + MaskedLength(Secret) + "}"; }
  bool operator==(const AnonymousLoginAuthBody& other) const { return Secret == other.Secret; }

  std::string Secret;
};

class AnonymousCredential final : public Credential {
 public:
  explicit AnonymousCredential(std::string secret) : _secret(std::move(secret)) {}
  AuthType Type() const override { return AuthType::Anonymous; }
  std::shared_ptr<IAuthBody> AuthBody() const override { return std::make_shared<AnonymousLoginAuthBody>(_secret); }
  bool IsValid() const override { return !_secret.empty(); }
  std::string ToJson() const override { return AuthBody()->ToJson(); }
  const std::string& Secret() const { return _secret; }
  // None for an empty or unreadable text.
  static std::shared_ptr<AnonymousCredential> FromJson(const std::string& text);

 private:
  std::string _secret;
};

class AnonymousAuthCredentialDelegate final : public IAuthCredentialDelegate {
 public:
  AuthType Type() const override { return AuthType::Anonymous; }
  bool IsLogin() const override { return true; }
  // Makes sure the device has its secret.
  engine::Task<void> Init() override;
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential>) override { return engine::FromResult(false); }
  engine::Task<AuthResult> Login() override;
  engine::Task<void> Logout() override { return engine::CompletedTask(); }
  std::shared_ptr<Credential> DeserializeCredential(const std::string& text) override {
    return AnonymousCredential::FromJson(text);
  }
};

}  // namespace mavo::sdk::framework
