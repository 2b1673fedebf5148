#pragma once
// What the framework sends to the account backend to sign in or to bind a sign-in method: the
// shared credential model. No text form shows a secret or a token.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/account/types/AuthType.h"

namespace mavo::sdk::framework {

// The request body of a sign-in or binding.
class IAuthBody {
 public:
  virtual ~IAuthBody() = default;
  virtual std::string ToJson() const = 0;
  // Masks every secret.
  virtual std::string ToString() const = 0;
  // Whether both name the same sign-in; by default the same JSON.
  virtual bool Equals(const IAuthBody& other) const { return ToJson() == other.ToJson(); }
};

// {"provider": the type's name}.
struct LogoutBody {
  std::string Provider;
  std::string ToJson() const;
};

class Credential : public std::enable_shared_from_this<Credential> {
 public:
  virtual ~Credential() = default;

  virtual std::size_t GetHashCode() const;
  virtual std::string ToString() const;
  // The same auth body and the same type.
  virtual bool Equals(const Credential& other) const;
  virtual AuthType Type() const = 0;
  virtual std::shared_ptr<IAuthBody> AuthBody() const = 0;
  virtual bool IsValid() const = 0;
  // The stored form.
  virtual std::string ToJson() const = 0;
  // A credential with fresh platform data; by default this one.
  virtual engine::Task<std::shared_ptr<Credential>> RefreshAsync();

  CredentialIssuedSource IssuedSource() const { return _issuedSource; }
  void SetIssueSource(CredentialIssuedSource source) { _issuedSource = source; }
  LogoutBody GetLogoutBody() const { return {AuthUtils::GetAuthName(Type())}; }
  bool IsAnonymous() const { return Type() == AuthType::Anonymous; }
  bool IsFacebook() const { return Type() == AuthType::Facebook; }
  bool IsGoogle() const { return Type() == AuthType::Google; }
  bool IsApple() const { return Type() == AuthType::Apple; }
  bool IsGaming() const { return Type() == AuthType::Game; }
  bool IsThirdPart() const { return IsFacebook() || IsGoogle() || IsApple(); }

  friend bool operator==(const Credential& a, const Credential& b) { return a.Equals(b); }

 private:
  // Lives on the object only: never stored.
  CredentialIssuedSource _issuedSource = CredentialIssuedSource::Unknown;
};

enum class CredentialErrorCode {
  InitializationFailed = 0,
  AuthenticationFailed = 1,
  AuthenticationCancelled = 2,
  RequestRefused = 3,
  PlayerDataNotFound = 4,
  AuthCodeRequestFailed = 5,
};

class CredentialException : public std::runtime_error {
 public:
  CredentialException(CredentialErrorCode code, const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _code(code), _inner(std::move(inner)) {}
  CredentialErrorCode ErrorCode() const { return _code; }
  std::exception_ptr InnerException() const { return _inner; }

 private:
  CredentialErrorCode _code;
  std::exception_ptr _inner;
};

// "<masked: N chars>": a secret shown by its length only.
std::string MaskedLength(const std::string& secret);

}  // namespace mavo::sdk::framework
