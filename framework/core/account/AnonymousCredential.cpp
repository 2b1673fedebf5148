/*
 * Wraps the device's anonymous secret in a credential, writes it as a JSON body and restores it
 * from such text; Login fetches the secret itself, so it doesn't rely on a value kept by Init.
 */
#include "framework/core/account/AnonymousCredential.h"

#include <stdexcept>

#include "engine/storage/Json.h"
#include "framework/core/account/AppPropertyAccount.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

std::string AnonymousLoginAuthBody::ToJson() const {
  try {
    return engine::Json{{"secret", Secret}}.dump();
  } catch (const std::exception& e) {
    throw std::logic_error(std::string("序列化AnonymousLoginReqBody时出错: ") + e.what());
  }
}

std::shared_ptr<AnonymousCredential> AnonymousCredential::FromJson(const std::string& text) {
  if (text.empty()) return nullptr;
  const engine::Json json = engine::ParseJsonOrDiscarded(text);
  // Unparseable text ends here too, because a discarded value is no object.
  if (!json.is_object()) return nullptr;
  auto secret = json.find("secret");
  if (secret == json.end() || !secret->is_string()) return nullptr;
  // An empty secret still gets through: {"secret":""} gives a non-null credential whose IsValid()
  // is false.
  return std::make_shared<AnonymousCredential>(secret->get<std::string>());
}

engine::Task<void> AnonymousAuthCredentialDelegate::Init() {
  co_await AppPropertyAccount::GetAnonymousSecretKey();
}

engine::Task<AuthResult> AnonymousAuthCredentialDelegate::Login() {
  std::string secret = co_await AppPropertyAccount::GetAnonymousSecretKey();
  co_return AuthResult::Success(std::make_shared<AnonymousCredential>(std::move(secret)));
}

}  // namespace mavo::sdk::framework
