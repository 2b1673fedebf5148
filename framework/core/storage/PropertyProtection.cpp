/*
 * Decides by group and name which property values are sealed, and converts them on the way in and
 * out. Seal and Reveal both ask IsProtected, so a change to its rule affects writing and reading
 * alike.
 */
#include "framework/core/storage/PropertyProtection.h"

#include "framework/core/log/Log.h"
#include "platform/keystore/KeyStore.h"

namespace mavo::sdk::framework::storage {
namespace {

constexpr std::string_view kSealedPrefix = "v1:";

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool PropertyProtection::IsProtected(const PropertyKey& key) {
  if (key.Group() != PropertyKey::DefaultGroup) return false;
  const std::string& name = key.Name();
  // The length test excludes a name that is only the suffix; discrete credentials need no test of
  // their own.
  return name == "account_saas_user" || name == "anonymous_secret_key" ||
         (EndsWith(name, "_auth_credential") && name.size() > std::string_view("_auth_credential").size()) ||
         name.starts_with("deleted_account_headers_");
}

std::string PropertyProtection::Seal(const PropertyKey& key, const std::string& value) {
  // An empty value stays empty, and Reveal returns it unchanged because it lacks the prefix.
  if (!IsProtected(key) || value.empty()) return value;
  return ::platform::keystore::KeyStore::Seal(value);
}

std::optional<std::string> PropertyProtection::Reveal(const PropertyKey& key, std::string stored) {
  if (!IsProtected(key) || !std::string_view(stored).starts_with(kSealedPrefix)) return stored;
  if (auto opened = ::platform::keystore::KeyStore::Open(stored)) return opened;
  Log::W("A protected value of " + key.Name() + " cannot be opened", "AppPropertyStorage");
  return std::nullopt;
}

}  // namespace mavo::sdk::framework::storage
