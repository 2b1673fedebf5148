/*
 * Derives UUID texts from a uid in two ways. BuildMavoUserUuid first tries to write the uid's last
 * part digit for digit into a UUID with a fixed prefix, and hashes the whole uid when that part
 * does not fit. Both ways are repeatable: the same uid and namespace give the same UUID.
 */
#include "framework/core/identifier/IdUtils.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

#include "framework/core/utils/Uuid.h"

namespace mavo::sdk::framework::utils::identifier {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the 8-4-4-4-12 form only, in either letter case. The groups have even lengths, so a digit
// pair never runs into a hyphen position or past the end.
std::optional<std::array<unsigned char, 16>> ParseUuid(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::array<unsigned char, 16> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[at++] = static_cast<unsigned char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

std::string UuidText(const unsigned char* bytes) {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

}  // namespace

std::string IdUtils::MavoNamespace() { return SPOTDIFF_ID_NAMESPACE_UUID; }

std::string IdUtils::BuildMavoUserUuid(std::string_view uid) {
  if (uid.size() <= 4) return "";
  // "user-ab" leaves "ab"; a uid without a hyphen is tried whole. One that ends in a hyphen leaves
  // an empty part, which Uid2Uuid refuses, so the uid is hashed.
  const std::size_t dash = uid.rfind('-');
  const std::string_view last = dash == std::string_view::npos ? uid : uid.substr(dash + 1);
  if (auto uuid = Uid2Uuid(last)) return *uuid;
  return MavoKeyUuid(uid);
}

std::optional<std::string> IdUtils::Uid2Uuid(std::string_view text) {
  // Two digits per character (UTF-8 decoded); 26 hexadecimal digits hold 13 of them.
  std::string hex;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned code = static_cast<unsigned char>(text[i]);
    if (code >= 0x80) {
      // Only U+0080 to U+00FF fit two digits: a two-byte form with lead C2 or C3.
      if ((code != 0xC2 && code != 0xC3) || i + 1 >= text.size()) return std::nullopt;
      const auto next = static_cast<unsigned char>(text[++i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9, written as "e9".
      code = ((code & 0x1F) << 6) | (next & 0x3F);
    }
    hex += kHex[code >> 4];
    hex += kHex[code & 15];
    // The text grows by two digits a round, so 26 still passes and the fourteenth character,
    // making 28, ends it.
    if (hex.size() >= 27) return std::nullopt;
  }
  if (hex.empty()) return std::nullopt;
  // Six prefix digits and 26 padded ones make the 32 of a UUID; "ab" is "6162" behind 22 zeros.
  const std::string digits = std::string(UserUuidPrefix) + std::string(26 - hex.size(), '0') + hex;
  return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
         "-" + digits.substr(20, 12);
}

// Empty when the namespace setting does not parse, and BuildMavoUserUuid then passes that on.
std::string IdUtils::MavoKeyUuid(std::string_view name) { return UuidV5(MavoNamespace(), name).value_or(""); }

std::optional<std::string> IdUtils::UuidV5(std::string_view nameSpace, std::string_view name) {
  auto space = ParseUuid(nameSpace);
  if (!space) return std::nullopt;
  // The hash covers the namespace's 16 raw bytes, not its 36-character text, which would give
  // different UUIDs.
  std::string input(reinterpret_cast<const char*>(space->data()), space->size());
  input.append(name);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length < 16)
    return std::nullopt;
  // The high half of byte 6 becomes the version, 5, and the top two bits of byte 8 the variant,
  // binary 10: 0xAB turns into 0x5B, and 0xFF into 0xBF. SHA-1 gives 20 bytes, of which the first
  // 16 are used.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
  return UuidText(digest);
}

std::string IdUtils::UuidV4() { return Uuid::NewV4(); }

}  // namespace mavo::sdk::framework::utils::identifier
