// [PropertyBundle] the value encodings of the property store: invariant numbers, flags as "1" and
// "0" where only "1" is true, and the caller's default for a text that does not parse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/core/storage/PropertyBundle.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework::storage {
namespace {

// Pins the encoding from both sides: the first test writes through the typed setters and reads the
// raw text, the second stores raw text and reads it through the typed getters. A change to one
// direction has to be matched in the other, or values already stored would read differently.
FRAMEWORK_PROCESS_TEST(PropertyBundle, ValuesAreWrittenAsInvariantTextsAndFlagsAsOneAndZero) {
  const PropertyKey a = PropertyKey::General("bundle_a");
  const PropertyKey b = PropertyKey::General("bundle_b");
  const PropertyKey c = PropertyKey::General("bundle_c");
  const PropertyKey d = PropertyKey::General("bundle_d");
  PropertyBundle bundle;
  EXPECT_TRUE(bundle.IsEmpty());
  bundle.SetInt(a, -42);
  // Too large for 32 bits, so a long narrowed on its way to text would show.
  bundle.SetLong(b, 9000000000);
  bundle.SetDouble(c, 0.25);
  bundle.SetBool(d, true);
  EXPECT_TRUE(bundle.IsNotEmpty());
  EXPECT_EQ(bundle.GetString(a), "-42");
  EXPECT_EQ(bundle.GetString(b), "9000000000");
  EXPECT_EQ(bundle.GetString(c), "0.25");
  EXPECT_EQ(bundle.GetString(d), "1");
  // Setting the same key again replaces its text, which is why four keys still count as 4 below.
  bundle.SetBool(d, false);
  EXPECT_EQ(bundle.GetString(d), "0");
  EXPECT_EQ(bundle.Count(), 4u);
}

FRAMEWORK_PROCESS_TEST(PropertyBundle, AStoredTextReadsAsItsTypeOrTheDefault) {
  struct Case {
    const char* text;
    int32_t asInt;
    int64_t asLong;
    double asDouble;
    bool asBool;
  };
  // Defaults: int -1, long -1, double -1.5, bool true.
  const Case cases[] = {
      {"1", 1, 1, 1.0, true},
      {"0", 0, 0, 0.0, false},
      {"true", -1, -1, -1.5, false},  // only "1" is true
      {"3000000000", -1, 3000000000, 3000000000.0, false},
      {"2.5", -1, -1, 2.5, false},
      {" 7", -1, -1, -1.5, false},
      {"", -1, -1, -1.5, false},
      {"12abc", -1, -1, -1.5, false},
  };
  const PropertyKey key = PropertyKey::General("bundle_read");
  for (const Case& c : cases) {
    PropertyBundle bundle;
    bundle.SetString(key, c.text);
    // The whole text must be a number in range: "12abc" gives -1 rather than 12, and 3000000000,
    // past the int32 maximum of 2147483647, gives -1 here but reads in full as a long.
    EXPECT_EQ(bundle.GetInt(key, -1), c.asInt) << c.text;
    EXPECT_EQ(bundle.GetLong(key, -1), c.asLong) << c.text;
    EXPECT_EQ(bundle.GetDouble(key, -1.5), c.asDouble) << c.text;
    // Flags do not fall back like numbers: with a default of true, a stored "" or "12abc" still
    // reads false. The default applies only when the key is missing, as the empty bundle below
    // shows.
    EXPECT_EQ(bundle.GetBool(key, true), c.asBool) << c.text;
  }
  const PropertyBundle empty = PropertyBundle::Empty();
  EXPECT_EQ(empty.GetInt(key, 9), 9);
  EXPECT_TRUE(empty.GetBool(key, true)) << "a missing value answers the default";
  EXPECT_FALSE(empty.GetString(key));
}

}  // namespace
}  // namespace mavo::sdk::framework::storage
