// [EnumConvert] enumeration values from numbers and names, with fallbacks.
#include <gtest/gtest.h>

#include "framework/core/utils/EnumConvert.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Converts numbers and names to an enumeration that has a gap in its values, using the member
// table declared beside it. A number or name missing from the table gives the fallback, which is
// None unless the caller passes another.
enum class Connection { None = 0, Wifi = 1, Cellular = 4 };
// The argument only selects the overload and is not read. The table is static because the returned
// span merely points at it.
inline std::span<const EnumMember<Connection>> EnumMembers(Connection) {
  static constexpr EnumMember<Connection> kMembers[] = {
      {"None", Connection::None}, {"Wifi", Connection::Wifi}, {"Cellular", Connection::Cellular}};
  return kMembers;
}

FRAMEWORK_TEST(EnumConvert, DefinedMembersConvertAndEverythingElseFallsBack) {
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>(4), Connection::Cellular);
  // 2 lies in the gap between 1 and 4, so it is no member.
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>(2), Connection::None);
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>(2, Connection::Wifi), Connection::Wifi);
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>("Wifi"), Connection::Wifi);
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>("wifi"), Connection::None);  // names are case-sensitive
  EXPECT_EQ(EnumConvert::SafeConvert<Connection>("", Connection::Cellular), Connection::Cellular);
}

}  // namespace
}  // namespace mavo::sdk::framework
