#pragma once
// The user UUID of the device record, derived from the backend's uid: a uid whose last "-" part
// is short becomes that part's character codes in a UUID with the prefix "1b6eb1"; any other uid
// the name-based (version 5) UUID of the whole uid in the product's namespace.
#include <optional>
#include <string>
#include <string_view>

namespace mavo::sdk::framework::utils::identifier {

class IdUtils {
 public:
  static constexpr std::string_view UserUuidPrefix = "1b6eb1";
  static constexpr std::string_view UuidBlankSuffix = "000000000000000000000000";
  // The namespace of MavoKeyUuid (a build setting), in the 36-character text form.
  static std::string MavoNamespace();

  // "" for a uid of at most 4 characters.
  static std::string BuildMavoUserUuid(std::string_view uid);
  // "ab" -> 1b6eb100-0000-0000-0000-000000006162; none for an empty text, one of more than 13
  // characters or a character outside one byte.
  static std::optional<std::string> Uid2Uuid(std::string_view text);
  // The version-5 UUID of `name` in MavoNamespace, lower case with hyphens.
  static std::string MavoKeyUuid(std::string_view name);
  // The version-5 UUID (SHA-1, RFC 4122) of `name` in `nameSpace` (a UUID text); none when the
  // namespace is no UUID.
  static std::optional<std::string> UuidV5(std::string_view nameSpace, std::string_view name);
  static std::string UuidV4();
};

}  // namespace mavo::sdk::framework::utils::identifier

namespace mavo::sdk::framework {
using utils::identifier::IdUtils;
}  // namespace mavo::sdk::framework
