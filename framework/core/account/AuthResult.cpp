/*
 * Renders a sign-in result as one line of text, writing "null" for an absent credential or cause
 * instead of dereferencing it.
 */
#include "framework/core/account/AuthResult.h"

#include "engine/core/Async.h"

namespace mavo::sdk::framework {

std::string AuthResult::ToString() const {
  return std::string("AuthResult{code: ") + AuthUtils::AuthCodeName(Code) +
         ", credential: " + (Credential ? Credential->ToString() : std::string("null")) +
         ", errorCause: " + (ErrorCause ? engine::DescribeException(ErrorCause) : std::string("null")) + "}";
}

}  // namespace mavo::sdk::framework
