// The user UUID derived from a uid: the short "1b6eb1" form and the name-based one.
#include <gtest/gtest.h>

#include <regex>

#include "framework/core/identifier/IdUtils.h"

namespace mavo::sdk::framework {
namespace {

// Each character up to U+00FF becomes one byte, written as two hex digits. The digits are aligned
// to the right in the 26 places behind "1b6eb1" and zeros fill the gap, so "ab" ends in 6162.
// Fourteen characters would need 28 digits and give no value.
TEST(IdUtils, ShortPartsBecomeCharacterCodesBehindThePrefix) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"ab", "1b6eb100-0000-0000-0000-000000006162"},
      {"abcdefghijklm", "1b6eb161-6263-6465-6667-68696a6b6c6d"},  // 13 characters fill 26 digits
      {"abcdefghijklmn", std::nullopt},
      {"", std::nullopt},
      {"\xC3\xA9", "1b6eb100-0000-0000-0000-0000000000e9"},  // U+00E9 fits one byte
      {"\xC4\x80", std::nullopt},                           // U+0100 does not
  };
  for (const auto& [text, uuid] : cases) EXPECT_EQ(IdUtils::Uid2Uuid(text), uuid) << text;
}

// The part after the dash is tried in the short form first. If it is too long, as with these 14
// characters, the UUID is built from the whole uid. A uid without a dash gives an empty text.
TEST(IdUtils, UserUuidFromTheLastPartElseNameBased) {
  EXPECT_EQ(IdUtils::BuildMavoUserUuid("abcd"), "");
  EXPECT_EQ(IdUtils::BuildMavoUserUuid("user-abcdefghijklm"), "1b6eb161-6263-6465-6667-68696a6b6c6d");
  const std::string longPart = "user-abcdefghijklmn";
  EXPECT_EQ(IdUtils::BuildMavoUserUuid(longPart), IdUtils::MavoKeyUuid(longPart));
  // The fixed 5 is the version digit, and 8, 9, a or b at the start of the fourth group is the
  // variant.
  EXPECT_TRUE(std::regex_match(IdUtils::MavoKeyUuid(longPart),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_TRUE(std::regex_match(IdUtils::MavoNamespace(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-5.{3}-.{4}-.{12}")));
}

TEST(IdUtils, VersionFiveUuidsMatchTheStandardVectors) {
  // RFC 4122's DNS namespace.
  EXPECT_EQ(IdUtils::UuidV5("6ba7b810-9dad-11d1-80b4-00c04fd430c8", "python.org"),
            "886313e1-3b8a-5372-9b90-0c9aee199e5d");
  EXPECT_FALSE(IdUtils::UuidV5("not-a-uuid", "x"));
  EXPECT_NE(IdUtils::UuidV4(), IdUtils::UuidV4());
}

}  // namespace
}  // namespace mavo::sdk::framework
