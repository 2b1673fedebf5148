/*
 * Derives a credential's equality, hash and text from the type and body its subclass supplies,
 * treating a null body as a valid case.
 */
#include "framework/core/account/Credential.h"

#include <functional>

#include "engine/storage/Json.h"

namespace mavo::sdk::framework {

std::string MaskedLength(const std::string& secret) { return "<masked: " + std::to_string(secret.size()) + " chars>"; }

std::string LogoutBody::ToJson() const { return engine::Json{{"provider", Provider}}.dump(); }

// Follows the default body equality, which compares JSON. A body with a looser Equals needs a
// matching hash here, or equal credentials could hash differently.
std::size_t Credential::GetHashCode() const {
  const auto body = AuthBody();
  return std::hash<std::string>{}(body ? body->ToJson() : std::string()) * 31 + static_cast<std::size_t>(Type());
}

std::string Credential::ToString() const {
  const auto body = AuthBody();
  return std::string("Credential{\n    IssuedSource: ") + AuthUtils::IssuedSourceName(_issuedSource) +
         "\n    authType: " + AuthUtils::GetAuthName(Type()) + "\n    " + (body ? body->ToString() : std::string("null")) +
         "\n  }\n}";
}

bool Credential::Equals(const Credential& other) const {
  if (Type() != other.Type()) return false;
  const auto mine = AuthBody();
  const auto theirs = other.AuthBody();
  // Two missing bodies are equal; one missing body is not equal to a present one.
  if (!mine || !theirs) return mine == theirs;
  return mine->Equals(*theirs);
}

// The object must already be owned by a shared_ptr, or shared_from_this throws.
engine::Task<std::shared_ptr<Credential>> Credential::RefreshAsync() {
  return engine::FromResult(std::const_pointer_cast<Credential>(shared_from_this()));
}

}  // namespace mavo::sdk::framework
