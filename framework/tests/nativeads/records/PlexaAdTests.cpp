// [PlexaAd] an ad from the plug-in's event map: required keys in order, value conversions, the
// failure's message and context, and the map, JSON and text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAd.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Turns plug-in maps and JSON into PlexaAd values and back, and pins the messages given when that
// fails. AdMap is a minimal map that reads successfully, Changed applies edits to a fresh copy of
// it, and FullAd also fills optional texts, leaving one unset and one empty. Failures are caught
// through ConversionFailure, and their message and context are checked separately. The map and
// JSON tests read their own output back, which shows where the two forms treat an empty text
// differently.
NativeMap AdMap() {
  return {{"engine_id", 5}, {"ad_type", "Interstitial"}, {"ad_platform", "MAX"}, {"ad_unit_id", "u1"}, {"revenue", 0.25}};
}

// A change to the map: a key set to a value, or removed (nullopt).
using Change = std::pair<std::string, std::optional<NativeValue>>;

// Separates a null entry from a missing one: a change holding a null value keeps the key, while
// nullopt removes it. For revenue the first reads as 0 and the second fails the read.
NativeMap Changed(const std::vector<Change>& changes) {
  NativeMap map = AdMap();
  for (const auto& [key, value] : changes) {
    if (value) {
      // A plain emplace would keep the base value, because the key may already be there.
      map.insert_or_assign(key, *value);
    } else {
      map.erase(key);
    }
  }
  return map;
}

// The waterfall name is unset and the network name is "", so the output tests cover both kinds of
// missing text.
PlexaAd FullAd() {
  return PlexaAd(5, AdType::NativeInterstitial, AdPlatformType::MAX, 0.25, "u1", "BANNER", std::nullopt, "home", "",
                 "np", "c1", "rc1");
}

FRAMEWORK_PROCESS_TEST(PlexaAd, MapValuesConvertOrFailWithTheReadersMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Null is treated by field: engine_id and revenue become 0, while ad_type, ad_platform and
  // ad_unit_id fail. ad_type accepts a number or its text, but ad_platform must be text, so "6"
  // passes and 4 does not. Platform names ignore case; among the type names tried, "native" does
  // too, but "interstitial" is refused. A real engine id rounds to the even neighbour on a tie, so
  // 6.5 gives 6.
  const struct {
    const char* name;
    std::vector<Change> changes;
    std::string error;  // the inner message; empty when the read succeeds
    // The expected values default to what the unchanged map reads as, so a row spells them out
    // only as far as the last one that differs.
    AdType type = AdType::Interstitial;
    AdPlatformType platform = AdPlatformType::MAX;
    int64_t engineId = 5;
    double revenue = 0.25;
  } cases[] = {
      {"native in any case", {{"ad_type", "native"}}, "", AdType::NativeInterstitial},
      {"NATIVE", {{"ad_type", "NATIVE"}}, "", AdType::NativeInterstitial},
      {"other names exact only", {{"ad_type", "interstitial"}}, "AdType is not a valid enum value"},
      {"a number's text", {{"ad_type", "3"}}, "", AdType::Rewarded},
      {"a number", {{"ad_type", 4}}, "", AdType::MRec},
      {"null type", {{"ad_type", nullptr}}, "AdType cannot be null or empty"},
      {"blank type", {{"ad_type", "  "}}, "AdType cannot be null or empty"},
      {"platform lower case", {{"ad_platform", "max"}}, ""},
      {"platform mixed case", {{"ad_platform", "Max"}}, ""},
      {"pangle", {{"ad_platform", "pangle"}}, "", AdType::Interstitial, AdPlatformType::PANGLE},
      {"platform number text", {{"ad_platform", "6"}}, "", AdType::Interstitial, AdPlatformType::PANGLE},
      {"platform as a number", {{"ad_platform", 4}}, "Unable to cast object of type 'Int32' to type 'String'."},
      {"null platform", {{"ad_platform", nullptr}}, "AdPlatformType is not a valid enum value"},
      {"unknown platform", {{"ad_platform", "applovin"}}, "AdPlatformType is not a valid enum value"},
      {"null engine id", {{"engine_id", nullptr}}, "", AdType::Interstitial, AdPlatformType::MAX, 0},
      {"engine id text", {{"engine_id", " 12 "}}, "", AdType::Interstitial, AdPlatformType::MAX, 12},
      {"engine id long", {{"engine_id", int64_t{1} << 40}}, "", AdType::Interstitial, AdPlatformType::MAX, int64_t{1} << 40},
      {"engine id real rounds half to even", {{"engine_id", 6.5}}, "", AdType::Interstitial, AdPlatformType::MAX, 6},
      {"engine id no number", {{"engine_id", "abc"}}, "The input string 'abc' was not in a correct format."},
      {"engine id too large", {{"engine_id", 1e300}}, "Value was either too large or too small for an Int64."},
      {"engine id text too large", {{"engine_id", "99999999999999999999"}},
       "Value was either too large or too small for an Int64."},
      {"engine id NaN", {{"engine_id", nan}}, "Value was either too large or too small for an Int64."},
      {"engine id flag", {{"engine_id", true}}, "Unable to cast object of type 'Boolean' to type 'Int64'."},
      {"engine id list", {{"engine_id", NativeList{1}}}, "Unable to cast object of type 'List' to type 'Int64'."},
      {"revenue text", {{"revenue", "1.5e-3"}}, "", AdType::Interstitial, AdPlatformType::MAX, 5, 0.0015},
      {"null revenue", {{"revenue", nullptr}}, "", AdType::Interstitial, AdPlatformType::MAX, 5, 0},
      {"revenue NaN", {{"revenue", nan}}, "Value was either too large or too small for a Double."},
      {"revenue NaN text", {{"revenue", "NaN"}}, "The input string 'NaN' was not in a correct format."},
      {"revenue too large", {{"revenue", "1e400"}}, "Value was either too large or too small for a Double."},
      {"no revenue", {{"revenue", std::nullopt}}, "Map中缺少必要的键: revenue"},
      {"the first missing key is named", {{"engine_id", std::nullopt}, {"revenue", std::nullopt}},
       "Map中缺少必要的键: engine_id"},
      {"null unit id", {{"ad_unit_id", nullptr}}, "ad_unit_id不能为null"},
  };
  for (const auto& c : cases) {
    // Names the row in any failure message from this pass of the loop.
    SCOPED_TRACE(c.name);
    const NativeMap map = Changed(c.changes);
    if (c.error.empty()) {
      const PlexaAd ad = PlexaAd::FromMap(map);
      EXPECT_EQ(ad.AdType(), c.type);
      EXPECT_EQ(ad.AdPlatform(), c.platform);
      EXPECT_EQ(ad.EngineId(), c.engineId);
      EXPECT_DOUBLE_EQ(ad.Revenue(), c.revenue);
      // No row that succeeds changes the unit id, so the base value must come through untouched.
      EXPECT_EQ(ad.AdUnitId(), "u1");
    } else {
      const auto e = ConversionFailure([&] { PlexaAd::FromMap(map); });
      // The outer message is a fixed prefix plus the reader's text, and the reader's error also
      // stays available as the inner exception.
      EXPECT_EQ(e.BaseMessage(), "从Map转换到PlexaAd失败: " + c.error);
      EXPECT_EQ(InnerMessage(e), c.error);
    }
  }
}

FRAMEWORK_PROCESS_TEST(PlexaAd, OptionalTextsAreReadWhenPresentAndNotNull) {
  NativeMap map = AdMap();
  map.emplace("format", "BANNER");
  // A null entry reads the same as a missing key, as the waterfall name below shows.
  map.emplace("placement", nullptr);
  // A number in a text field is converted to its text rather than refused.
  map.emplace("network_name", 42);
  const PlexaAd ad = PlexaAd::FromMap(map);
  EXPECT_EQ(ad.Format(), "BANNER");
  EXPECT_EQ(ad.Placement(), std::nullopt);
  EXPECT_EQ(ad.NetworkName(), "42");
  EXPECT_EQ(ad.WaterfallName(), std::nullopt);
}

FRAMEWORK_PROCESS_TEST(PlexaAd, AFailureNamesTheTargetTypeAndEveryMapEntry) {
  // engine_id is present, so the first missing key is ad_type. The other entries are there to show
  // how null and a nested map are written in the context.
  const auto e = ConversionFailure([] { PlexaAd::FromMap(NativeMap{{"engine_id", 5}, {"x", nullptr}, {"m", NativeMap{{"k", 1}}}}); });
  EXPECT_EQ(e.ErrorCode(), PlexaAdsErrorCode::AdObjectConversionFailed);
  EXPECT_EQ(ContextValue(e, "targetType"), "mavo::varozu::ads::plexaads::PlexaAd");
  EXPECT_EQ(ContextValue(e, "map_engine_id"), "5");
  EXPECT_EQ(ContextValue(e, "map_x"), "null");
  EXPECT_EQ(ContextValue(e, "map_m"), "{k=1}");
  EXPECT_NE(e.Message().find("\nInnerException: Map中缺少必要的键: ad_type"), std::string::npos);

  // Without a map there are no entries to list, so the context holds a single item.
  const auto null = ConversionFailure([] { PlexaAd::FromMap(nullptr); });
  EXPECT_EQ(null.BaseMessage(), "从Map转换到PlexaAd失败: Map不能为null");
  EXPECT_EQ(null.Context().Size(), 1u);
}

FRAMEWORK_PROCESS_TEST(PlexaAd, AHostileMapFailsWithTheConversionErrorAndABoundedContext) {
  // Nested far deeper than the Android side ever hands over: the context's text stops at ten levels.
  NativeValue deep = 1;
  // The new map takes the old value before deep is assigned, so each pass adds one level.
  for (int i = 0; i < 200; ++i) deep = NativeMap{{"d", std::move(deep)}};
  const auto e = ConversionFailure([&] { PlexaAd::FromMap(NativeMap{{"engine_id", deep}}); });
  EXPECT_NE(ContextValue(e, "map_engine_id").find("..."), std::string::npos);
  // A level costs four characters, "{d=" and "}". Ten levels come to about 40 plus the dots, where
  // all 200 would need some 800.
  EXPECT_LT(ContextValue(e, "map_engine_id").size(), 100u);
}

FRAMEWORK_PROCESS_TEST(PlexaAd, ToMapLeavesOutEmptyTextsAndReadsBack) {
  const PlexaAd ad = FullAd();
  const NativeMap map = ad.ToMap();
  EXPECT_EQ(map.count("format"), 1u);
  EXPECT_EQ(map.count("network_name"), 0u);  // ""
  EXPECT_EQ(map.count("waterfall_name"), 0u);  // none
  // The map form stores the engine id as a 64-bit number and the type by name; the JSON form
  // writes the type as a number.
  EXPECT_EQ(map.at("engine_id"), NativeValue(int64_t{5}));
  EXPECT_EQ(map.at("ad_type"), NativeValue("NativeInterstitial"));
  EXPECT_EQ(map.at("revenue"), NativeValue(0.25));

  // Works on a copy, and shows that setting an empty text drops a key that was written before.
  PlexaAd noFormat = ad;
  noFormat.SetFormat("");
  EXPECT_EQ(noFormat.ToMap().count("format"), 0u);

  PlexaAd expected = ad;
  expected.SetNetworkName(std::nullopt);  // an empty text does not travel
  EXPECT_EQ(PlexaAd::FromMap(map), expected);
}

FRAMEWORK_PROCESS_TEST(PlexaAd, JsonFormWritesNumbersAndNullsAndReadsBack) {
  const PlexaAd ad = FullAd();
  // JSON keeps the keys the map form leaves out: an unset text is null and an empty one is "". The
  // ad therefore reads back equal without the adjustment the map form needs.
  EXPECT_EQ(ad.ToJson(),
            R"({"engine_id":5,"ad_type":2,"ad_platform":4,"revenue":0.25,"ad_unit_id":"u1","format":"BANNER",)"
            R"("waterfall_name":null,"placement":"home","network_name":"","network_placement":"np","creative_id":"c1",)"
            R"("ad_review_creative_id":"rc1"})");
  EXPECT_EQ(PlexaAd::FromJson(ad.ToJson()), ad);

  // Empty input is refused as a bad argument, not as a conversion error like the inputs below.
  EXPECT_THROW(PlexaAd::FromJson(""), ArgumentException);
  // The text "null" parses but yields no object, so it has its own message. 1e30 is whole but
  // beyond 64 bits, and fails on range.
  const struct {
    std::string json;
    std::string message;
  } failures[] = {
      {"null", "反序列化PlexaAd出错: 反序列化PlexaAd时返回null"},
      {R"({"engine_id":"x"})", "反序列化PlexaAd出错: engine_id: expected a whole number, got string"},
      {R"({"engine_id":1e30})", "反序列化PlexaAd出错: engine_id: number 1e+30 is not a whole number in range"},
      {"[1]", "反序列化PlexaAd出错: expected a JSON object, got array"},
  };
  for (const auto& f : failures) {
    const auto e = ConversionFailure([&] { PlexaAd::FromJson(f.json); });
    EXPECT_EQ(e.BaseMessage(), f.message);
    EXPECT_EQ(ContextValue(e, "json"), f.json);
    EXPECT_EQ(ContextValue(e, "targetType"), "mavo::varozu::ads::plexaads::PlexaAd");
  }
  // The unclosed brace makes the parse fail. The text has 151 characters, so the context keeps the
  // first 100 and adds dots; the short inputs above are kept whole.
  const std::string longText = "{" + std::string(150, ' ');
  EXPECT_EQ(ContextValue(ConversionFailure([&] { PlexaAd::FromJson(longText); }), "json"), longText.substr(0, 100) + "...");
}

FRAMEWORK_PROCESS_TEST(PlexaAd, AWriterFailureNamesTheAd) {
  PlexaAd ad = FullAd();
  ad.SetAdUnitId("\xff");  // no UTF-8
  const auto e = ConversionFailure([&] { (void)ad.ToJson(); });
  // Searching backwards from position 0 tests for a prefix only, leaving the JSON writer's own
  // wording open.
  EXPECT_EQ(e.BaseMessage().rfind("序列化PlexaAd时出错: ", 0), 0u);
  EXPECT_EQ(ContextValue(e, "sourceType"), "mavo::varozu::ads::plexaads::PlexaAd");
  // The context identifies the ad by its id and enum names, since no JSON text exists to quote.
  EXPECT_EQ(ContextValue(e, "engineId"), "5");
  EXPECT_EQ(ContextValue(e, "adType"), "NativeInterstitial");
  EXPECT_EQ(ContextValue(e, "adPlatform"), "MAX");
}

FRAMEWORK_PROCESS_TEST(PlexaAd, TextFormListsEveryFieldWithRevenueInTwentyDecimals) {
  // Unset and empty texts both print as blank, so this form cannot tell them apart.
  EXPECT_EQ(FullAd().ToString(),
            "PlexaAd{\n"
            "  EngineId            : 5\n"
            "  AdType              : NativeInterstitial\n"
            "  AdPlatform          : MAX\n"
            "  AdUnitId            : u1\n"
            "  Revenue             : 0.25000000000000000000\n"
            "  Format              : BANNER\n"
            "  WaterfallName       : \n"
            "  Placement           : home\n"
            "  NetworkName         : \n"
            "  NetworkPlacement    : np\n"
            "  CreativeId          : c1\n"
            "  AdReviewCreativeId  : rc1\n"
            "}\n");
  PlexaAd odd = FullAd();
  // 0.25 is exact in binary and prints trailing zeros, but 0.1 is not, so twenty decimals show the
  // stored value ending in 555.
  odd.SetRevenue(0.1);
  // A value without a name is printed as its number instead of failing.
  odd.SetAdType(static_cast<AdType>(9));
  EXPECT_NE(odd.ToString().find("Revenue             : 0.10000000000000000555\n"), std::string::npos);
  EXPECT_NE(odd.ToString().find("AdType              : 9\n"), std::string::npos);
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
