// [PlexaSegmentCollection] the profile's segments from the map form and JSON.
#include <gtest/gtest.h>

#include <string>

#include "framework/nativeads/records/SegmentCollection.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Checks how segments are read from a list, a map and JSON, and how they are written back. The
// list reader is lenient and skips what is malformed, while the JSON reader fails on the first
// wrong element. What the list reader keeps is then sent through the map and JSON forms and has to
// come back equal.
FRAMEWORK_PROCESS_TEST(PlexaSegmentCollection, ListsKeepOnlyWellFormedSegments) {
  const NativeList list{NativeMap{{"k", 1}, {"v", NativeList{2, 3}}}, NativeMap{{"k", "1"}, {"v", NativeList{4}}},
                        NativeMap{{"k", 2}, {"v", NativeList{5, "6", int64_t{7}}}}, "junk", NativeMap{{"k", 3}}};
  const SegmentCollection segments = SegmentCollection::FromList(list);
  // Of five entries two remain. The text key "1", the plain "junk" and the entry without "v" are
  // skipped whole, while in the third only "6" goes, which leaves {5, 7}.
  EXPECT_EQ(segments.Segments(), (std::vector<Segment>{Segment(1, {2, 3}), Segment(2, {5, 7})}));
  EXPECT_EQ(SegmentCollection::FromMap(segments.ToMap()), segments);
  EXPECT_EQ(segments.ToJson(), R"({"segments":[{"k":1,"v":[2,3]},{"k":2,"v":[5,7]}]})");
  EXPECT_EQ(SegmentCollection::FromJson(segments.ToJson()), segments);
  EXPECT_EQ(segments.ToString(), "SegmentCollection: " + segments.ToJson());
}

FRAMEWORK_PROCESS_TEST(PlexaSegmentCollection, FailuresNameTheirReader) {
  // Leniency stops at the list itself: null is a failure, not an empty collection.
  const auto list = ConversionFailure([] { SegmentCollection::FromList(nullptr); });
  EXPECT_EQ(list.BaseMessage(), "从List转换到SegmentCollection失败: List不能为null");
  EXPECT_EQ(ContextValue(list, "method"), "FromList");
  EXPECT_EQ(ConversionFailure([] { SegmentCollection::FromMap(NativeMap{{"segments", "x"}}); }).BaseMessage(),
            "从Map转换到SegmentCollection失败: segments字段转换失败，预期包含'segments'键且值为List<object>类型");
  // The list reader would drop a text element like this one; here it fails with its full path.
  EXPECT_EQ(ConversionFailure([] { SegmentCollection::FromJson(R"({"segments":[{"k":1,"v":["x"]}]})"); }).BaseMessage(),
            "反序列化SegmentCollection出错: segments[0].v[0]: expected a whole number, got string");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
