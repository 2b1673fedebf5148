// [PlexaAdsClientBidderProfile] one client-side bidder: id and time-out rules, the configuration's
// normalisation (flags, nulls and blank keys dropped, ten levels kept) and `TryParse`.
#include <gtest/gtest.h>

#include <string>

#include "framework/nativeads/records/PlexaAdsClientBidderProfile.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// `levels` maps wrapped around a leaf: {"n": {"n": … 1}}.
NativeValue Nested(int levels) {
  // The leaf stays a plain 1, because `LeafDepth` accepts no other value at the end of the chain.
  NativeValue value = 1;
  // Builds from the leaf outwards: `Nested(0)` is the bare 1, `Nested(2)` is {"n": {"n": 1}}. The
  // moved-from `value` is assigned again in the same statement, so it is never read empty.
  for (int i = 0; i < levels; ++i) value = NativeMap{{"n", std::move(value)}};
  return value;
}

// How many maps deep the leaf 1 still is below `value` (-1 when it was dropped).
int LeafDepth(const NativeValue& value) {
  int depth = 0;
  const NativeValue* at = &value;
  // Walks down by pointer without copying and stops at the first value that is no map. For {"n":
  // {"n": 1}} it steps twice and `depth` is 2; a map without "n" means the chain was cut.
  while (const auto* map = at->If<NativeMap>()) {
    auto it = map->find("n");
    if (it == map->end()) return -1;
    at = &it->second;
    ++depth;
  }
  // A chain that ends in something other than 1 also counts as dropped.
  return *at == NativeValue(1) ? depth : -1;
}

// A time-out below 1 becomes 10000 (0 and -5 here), while 1 is kept. A missing id turns into empty
// text.
FRAMEWORK_PROCESS_TEST(PlexaAdsClientBidderProfile, TheConstructorTrimsTheIdAndFallsBackForTimeOuts) {
  const struct {
    std::optional<std::string> id;
    int32_t timeout;
    std::string expectedId;
    int32_t expectedTimeout;
  } cases[] = {
      {"  amz  ", 3000, "amz", 3000}, {std::nullopt, 0, "", 10000}, {"a", -5, "a", 10000}, {"a", 1, "a", 1},
  };
  for (const auto& c : cases) {
    const PlexaAdsClientBidderProfile bidder(c.id, c.timeout, {});
    EXPECT_EQ(bidder.Id(), c.expectedId);
    EXPECT_EQ(bidder.DefaultTimeoutMs(), c.expectedTimeout);
  }
}

FRAMEWORK_PROCESS_TEST(PlexaAdsClientBidderProfile, TheConfigurationKeepsOnlyWhatNormalises) {
  const NativeMap config{{"a", true},
                         {"b", 1},
                         {" ", 2},
                         {"c", NativeMap{{"d", NativeList{1, "x", false}}}},
                         {"e", nullptr},
                         {"f", 2.5}};
  const PlexaAdsClientBidderProfile bidder("id", 100, config);
  // Dropping works at each depth shown: `true` goes at the top, `false` inside the list under "c",
  // which shrinks to {1, "x"} and gets no null in its place.
  EXPECT_EQ(bidder.Config(), (NativeMap{{"b", 1}, {"c", NativeMap{{"d", NativeList{1, "x"}}}}, {"f", 2.5}}));
  EXPECT_EQ(bidder.ToMap(), (NativeMap{{"id", "id"}, {"default_timeout_ms", 100}, {"config", bidder.Config()}}));

  // Ten levels below a top-level entry stay; eleven go. TryParse counts the map itself as a level.
  EXPECT_EQ(LeafDepth(PlexaAdsClientBidderProfile("id", 1, {{"n", Nested(10)}}).Config().at("n")), 10);
  // `at` needs the entry, so a branch that is too deep loses its leaf while "n" itself remains.
  EXPECT_EQ(LeafDepth(PlexaAdsClientBidderProfile("id", 1, {{"n", Nested(11)}}).Config().at("n")), -1);
  PlexaAdsClientBidderProfile parsed;
  ASSERT_TRUE(PlexaAdsClientBidderProfile::TryParse(NativeMap{{"id", "x"}, {"config", NativeMap{{"n", Nested(10)}}}}, parsed));
  EXPECT_EQ(LeafDepth(parsed.Config().at("n")), -1);
  // The same `parsed` is used again: a successful parse replaces the configuration left by the one
  // before.
  ASSERT_TRUE(PlexaAdsClientBidderProfile::TryParse(NativeMap{{"id", "x"}, {"config", NativeMap{{"n", Nested(9)}}}}, parsed));
  EXPECT_EQ(LeafDepth(parsed.Config().at("n")), 9);
}

FRAMEWORK_PROCESS_TEST(PlexaAdsClientBidderProfile, TryParseTakesMapsWithAnIdAndReadsTheTimeOutLeniently) {
  const struct {
    const char* name;
    NativeValue value;
    bool ok;
    // Rows that leave this out expect the fallback, among them those whose given value can't be
    // used.
    int32_t timeout = 10000;
  } cases[] = {
      {"no map", "x", false},
      {"null", nullptr, false},
      {"no id", NativeMap{{"default_timeout_ms", 5}}, false},
      {"empty id", NativeMap{{"id", ""}}, false},
      {"blank id", NativeMap{{"id", "  "}}, false},
      {"null id", NativeMap{{"id", nullptr}}, false},
      {"default", NativeMap{{"id", "a"}}, true},
      {"int", NativeMap{{"id", "a"}, {"default_timeout_ms", 2500}}, true, 2500},
      {"long", NativeMap{{"id", "a"}, {"default_timeout_ms", int64_t{2500}}}, true, 2500},
      {"text", NativeMap{{"id", "a"}, {"default_timeout_ms", "1500"}}, true, 1500},
      {"no number", NativeMap{{"id", "a"}, {"default_timeout_ms", "abc"}}, true},
      {"zero", NativeMap{{"id", "a"}, {"default_timeout_ms", 0}}, true},
      {"real", NativeMap{{"id", "a"}, {"default_timeout_ms", 2.5}}, true},
      {"beyond 32 bits", NativeMap{{"id", "a"}, {"default_timeout_ms", (int64_t{1} << 32) + 5}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting values differ from every expected result: "kept" shows that a refused value
    // leaves the id alone, and 1 shows that a parse without a usable time-out writes 10000.
    PlexaAdsClientBidderProfile bidder("kept", 1, {});
    EXPECT_EQ(PlexaAdsClientBidderProfile::TryParse(c.value, bidder), c.ok);
    if (c.ok) {
      EXPECT_EQ(bidder.Id(), "a");
      // An unusable number is replaced, not cut to fit: 2.5 doesn't become 2, and 2^32 + 5 doesn't
      // become 5, its low 32 bits.
      EXPECT_EQ(bidder.DefaultTimeoutMs(), c.timeout);
    } else {
      EXPECT_EQ(bidder.Id(), "kept");
    }
  }
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
