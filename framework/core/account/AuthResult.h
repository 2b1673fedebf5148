#pragma once
// The outcome of one sign-in by a sign-in method.
#include <exception>
#include <memory>
#include <string>

#include "framework/core/account/Credential.h"

namespace mavo::sdk::framework {

struct AuthResult {
  AuthCode Code = AuthCode::Error;
  std::exception_ptr ErrorCause;
  std::shared_ptr<Credential> Credential;

  bool IsSuccess() const { return Code == AuthCode::Success; }
  static AuthResult Success(std::shared_ptr<framework::Credential> credential) {
    return {AuthCode::Success, nullptr, std::move(credential)};
  }
  static AuthResult Error(std::exception_ptr cause) { return {AuthCode::Error, std::move(cause), nullptr}; }
  // "AuthResult{code: …, credential: …, errorCause: …}" (the credential masked, the cause's message).
  std::string ToString() const;
};

}  // namespace mavo::sdk::framework
