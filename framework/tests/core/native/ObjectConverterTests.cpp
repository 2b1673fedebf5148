// [ObjectConverter] enumeration values from texts: names with and without case, numbers, and the
// failures with their parameter names.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "framework/core/native/ObjectConverter.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::varozu::platform::tools {
namespace {

// The values leave out 2, so a number has to be matched by value and not by place in the table:
// "3" is Rewarded, the third entry.
enum class AdKind { Banner = 0, Interstitial = 1, Rewarded = 3 };
// The unnamed parameter only selects this overload by its type. The table is static, so the
// returned span stays valid after the call.
std::span<const mavo::sdk::framework::EnumMember<AdKind>> EnumMembers(AdKind) {
  static constexpr mavo::sdk::framework::EnumMember<AdKind> kMembers[] = {
      {"Banner", AdKind::Banner}, {"Interstitial", AdKind::Interstitial}, {"Rewarded", AdKind::Rewarded}};
  return kMembers;
}

using Converter = ObjectConverter<AdKind>;

// Blanks around a name are ignored, and a whole number converts even without a member, so "7"
// gives the value 7. An empty text, an unknown name or digits followed by letters, as in "1x",
// fail.
FRAMEWORK_TEST(ObjectConverter, NamesAndNumbersBecomeValues) {
  const struct {
    const char* text;
    bool ignoreCase;
    bool ok;
    AdKind value;
  } cases[] = {
      {"Rewarded", false, true, AdKind::Rewarded},  {"rewarded", true, true, AdKind::Rewarded},
      {"REWARDED", true, true, AdKind::Rewarded},   {"rewarded", false, false, {}},
      {" Banner ", false, true, AdKind::Banner},    {"3", false, true, AdKind::Rewarded},
      {"7", true, true, static_cast<AdKind>(7)},    {"Native", true, false, {}},
      {"", true, false, {}},                        {"1x", true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Whether a row should succeed is checked on both ways out, so an unexpected throw fails as
    // surely as a missing one. The value of a failing row is never compared.
    try {
      const AdKind value = c.ignoreCase ? Converter::ConvertToEnumIgnoreCase(c.text) : Converter::ConvertToEnum(c.text);
      EXPECT_TRUE(c.ok);
      EXPECT_EQ(value, c.value);
    } catch (const ArgumentException& error) {
      EXPECT_FALSE(c.ok);
      EXPECT_EQ(std::string(error.what()), "AdKind is not a valid enum value");
      EXPECT_EQ(error.ParamName(), "source");
    }
  }
}

FRAMEWORK_TEST(ObjectConverter, AListConvertsInOrderAndTheFirstFailureEndsIt) {
  EXPECT_EQ(Converter::ConvertToEnumListIgnoreCase(std::vector<std::string>{"banner", "REWARDED"}),
            (std::vector<AdKind>{AdKind::Banner, AdKind::Rewarded}));
  // The bad text comes second, so a good first element must not lead to a partial list.
  EXPECT_THROW(Converter::ConvertToEnumListIgnoreCase(std::vector<std::string>{"banner", "nope"}), ArgumentException);
  try {
    Converter::ConvertToEnumListIgnoreCase(nullptr);
    // Reached only when nothing was thrown.
    FAIL();
  } catch (const ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "sourceCollection");
  }
}

}  // namespace
}  // namespace mavo::varozu::platform::tools
