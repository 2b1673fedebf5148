#pragma once
// The property values that carry tokens or secrets are sealed by the platform's key store before
// they are stored, and opened when read: the signed-in user ("account_saas_user"), the anonymous
// secret ("anonymous_secret_key"), every credential ("<type>_auth_credential",
// "discrete_<type>_auth_credential") and every pending account deletion
// ("deleted_account_headers_<uid>"), all in the group "mavo". A value stored in the clear by an
// earlier version is read as it is and sealed at its next write. No other key is sealed.
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework::storage {

class PropertyProtection {
 public:
  static bool IsProtected(const PropertyKey& key);
  // The text to store: sealed for a protected key, else the value itself. Throws when the key
  // store cannot seal.
  static std::string Seal(const PropertyKey& key, const std::string& value);
  // The value a stored text holds: opened when sealed, as stored when in the clear; none for a
  // sealed text this installation cannot open (warned, never shown).
  static std::optional<std::string> Reveal(const PropertyKey& key, std::string stored);
};

}  // namespace mavo::sdk::framework::storage
