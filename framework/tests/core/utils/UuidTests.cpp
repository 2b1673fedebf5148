// [Uuid] random version-4 UUIDs in their 36-character text form.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "framework/core/utils/Uuid.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Draws a hundred ids and checks that each has the version-4 text form and that no two are equal.
FRAMEWORK_PROCESS_TEST(Uuid, EachIsAFreshVersionFourUuid) {
  // The third group opens with the version digit 4, the fourth with 8, 9, a or b, whose top two
  // bits are the variant 10.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = Uuid::NewV4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace mavo::sdk::framework
