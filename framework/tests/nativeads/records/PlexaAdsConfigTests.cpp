// [PlexaAdsConfig] the engine configuration: its JSON with the inner configuration nested, the
// map forms and the readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// An inner configuration whose JSON does not parse.
class BrokenConfig : public IPlexaAdsConfig {
 public:
  // The call itself succeeds; the failure comes only when the outer configuration tries to nest
  // this text.
  std::string ToJson() const override { return "{oops"; }
  NativeMap ToMap() const override { return {}; }
  // Appears again as the "config" context value of the failure below.
  std::string ToString() const override { return "broken"; }
};

// An absent value is written differently at the two levels: the outer object writes null for a
// missing unit id or inner configuration, while the inner object leaves the member out. Empty text
// isn't absent, so the default configuration still writes "ad_unit_id":"".
FRAMEWORK_PROCESS_TEST(PlexaAdsConfig, JsonNestsTheInnerConfigurationWithThePlatformAsANumber) {
  const struct {
    PlexaAdsConfig config;
    std::string json;
  } cases[] = {
      {PlexaAdsConfig(), R"({"strategy":0,"qx_unit_id":"default","config":{"ad_platform":0,"ad_unit_id":""}})"},
      {PlexaAdsConfig(PlexaAdsStrategy::Default, "U", std::make_shared<DefaultAdConfig>(AdPlatformType::MAX, "U", "S")),
       R"({"strategy":0,"qx_unit_id":"U","config":{"ad_platform":4,"ad_unit_id":"U","ad_amz_slot_id":"S"}})"},
      {PlexaAdsConfig(PlexaAdsStrategy::Default, std::nullopt, nullptr), R"({"strategy":0,"qx_unit_id":null,"config":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.config.ToJson(), c.json);
  // Without a unit id just the platform number is left.
  EXPECT_EQ(DefaultAdConfig(AdPlatformType::MAX, std::nullopt).ToJson(), R"({"ad_platform":4})");

  // Strategy and unit id are valid, so the inner text is the sole cause of the failure.
  const PlexaAdsConfig broken(PlexaAdsStrategy::Default, "U", std::make_shared<BrokenConfig>());
  const auto e = ConversionFailure([&] { (void)broken.ToJson(); });
  // `rfind` from position 0 makes this a starts-with check; what follows the prefix is left open.
  EXPECT_EQ(e.BaseMessage().rfind("序列化PlexaAdsConfig时出错: ", 0), 0u);
  EXPECT_EQ(ContextValue(e, "sourceType"), "mavo::varozu::ads::plexaads::PlexaAdsConfig");
  // The context names the strategy, where the JSON would write 0.
  EXPECT_EQ(ContextValue(e, "strategy"), "Default");
  // The inner configuration enters the context through `ToString`, which still works when its JSON
  // is unusable.
  EXPECT_EQ(ContextValue(e, "config"), "broken");
}

// Both forms name the platform instead of numbering it. They differ on the missing slot id: the
// text shows it as empty, the map has no such key.
FRAMEWORK_PROCESS_TEST(PlexaAdsConfig, TextAndMapForms) {
  const PlexaAdsConfig config(PlexaAdsStrategy::Default, "U", std::make_shared<DefaultAdConfig>(AdPlatformType::MAX, "U"));
  EXPECT_EQ(config.ToString(), "PlexaAdsConfig: { strategy: Default, config: AdConfig: { ad_platform: MAX, ad_unit_id: U, "
                               "ad_amz_slot_id:  } }");
  const NativeMap map = config.ToMap();
  EXPECT_EQ(map.at("config"), NativeValue(NativeMap{{"ad_platform", "MAX"}, {"ad_unit_id", "U"}}));
  const PlexaAdsConfig back = PlexaAdsConfig::FromMap(map);
  // Comparing the JSON compares the inner configurations by content, although each side holds its
  // own object behind a pointer.
  EXPECT_EQ(back.ToJson(), config.ToJson());
}

FRAMEWORK_PROCESS_TEST(PlexaAdsConfig, JsonReaderFillsDefaultsAndFailsOnMissingMembers) {
  // Two members are missing here and get different treatment from a default-constructed
  // configuration: the platform reads as MAX (4), where the default constructor gives 0, while the
  // unit id is "default" in both.
  const PlexaAdsConfig read = PlexaAdsConfig::FromJson(R"({"strategy":0,"config":{"ad_unit_id":"u"}})");
  EXPECT_EQ(read.QxUnitId(), "default");
  // `Config()` hands out the interface, so the cast also checks which type the reader created.
  // `read` has to outlive `inner`, which doesn't own it.
  const auto* inner = dynamic_cast<const DefaultAdConfig*>(read.Config().get());
  // Has to stop the test, as the next lines dereference the pointer.
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->AdPlatform(), AdPlatformType::MAX);
  EXPECT_EQ(inner->AdUnitId(), "u");
  // The strategy may be a number in text form, and an empty inner object is enough; only a missing
  // or null "config" fails.
  const PlexaAdsConfig bare = PlexaAdsConfig::FromJson(R"({"strategy":"0","config":{}})");
  EXPECT_EQ(bare.Strategy(), PlexaAdsStrategy::Default);
  // No unit id reads as none, which writes back as no member.
  EXPECT_EQ(bare.ToJson(), R"({"strategy":0,"qx_unit_id":"default","config":{"ad_platform":4}})");

  const struct {
    std::string json;
    std::string message;
  } failures[] = {
      {R"({"config":{}})", "反序列化PlexaAdsConfig出错: JSON中缺少必要的键: strategy"},
      {R"({"strategy":0,"config":null})", "反序列化PlexaAdsConfig出错: JSON中缺少必要的键: config"},
      {R"({"strategy":0})", "反序列化PlexaAdsConfig出错: JSON中缺少必要的键: config"},
      {R"({"strategy":1e20,"config":{}})", "反序列化PlexaAdsConfig出错: Value was either too large or too small for an Int32."},
      {"null", "反序列化PlexaAdsConfig出错: 反序列化返回null"},
      // The inner reader's own failure passes unchanged.
      {R"({"strategy":0,"config":{"ad_platform":"MAX"}})", "反序列化AdConfig出错: ad_platform: expected a whole number, got string"},
  };
  // Whole messages are compared, so the prefix shows which reader failed. A null "config" reports
  // the same as an absent one, and 1e20 fails as out of range instead of wrapping round.
  for (const auto& f : failures) EXPECT_EQ(ConversionFailure([&] { PlexaAdsConfig::FromJson(f.json); }).BaseMessage(), f.message);
  // Empty text is refused as a bad argument, unlike the text "null", which gets as far as the
  // conversion and fails there.
  EXPECT_THROW(PlexaAdsConfig::FromJson(""), ArgumentException);
  EXPECT_THROW(DefaultAdConfig::FromJson(""), ArgumentException);
}

FRAMEWORK_PROCESS_TEST(PlexaAdsConfig, MapReaders) {
  // Platform names match in any case tried here, "pangle" as well as "MAX"; strategy names don't,
  // as "default" fails below.
  EXPECT_EQ(DefaultAdConfig::FromMap(NativeMap{{"ad_platform", "pangle"}, {"ad_unit_id", "u"}}).AdPlatform(),
            AdPlatformType::PANGLE);
  const struct {
    const char* name;
    NativeMap map;
    std::string message;
  } failures[] = {
      {"strategy name in another case", {{"strategy", "default"}, {"config", NativeMap{}}},
       "从Map转换到PlexaAdsConfig失败: PlexaAdsStrategy is not a valid enum value"},
      {"strategy as a number", {{"strategy", 0}, {"config", NativeMap{}}},
       "从Map转换到PlexaAdsConfig失败: Unable to cast object of type 'Int32' to type 'String'."},
      {"config text", {{"strategy", "Default"}, {"config", "x"}},
       "从Map转换到PlexaAdsConfig失败: config值不是Dictionary<string, object>类型"},
      {"inner failure passes", {{"strategy", "Default"}, {"config", NativeMap{{"ad_platform", "MAX"}}}},
       "从Map转换到AdConfig失败: Map中缺少必要的键: ad_unit_id"},
      {"null slot", {{"strategy", "Default"}, {"config", NativeMap{{"ad_platform", "MAX"}, {"ad_unit_id", "u"}, {"ad_amz_slot_id", nullptr}}}},
       "从Map转换到AdConfig失败: ad_amz_slot_id不能为null"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    // The map reader is stricter than the JSON one: strategy 0 is refused because the map form
    // carries names. A failure of the inner reader arrives with its own AdConfig prefix and isn't
    // wrapped again.
    EXPECT_EQ(ConversionFailure([&] { PlexaAdsConfig::FromMap(f.map); }).BaseMessage(), f.message);
  }
  // Entries of the input land in the context under "map_" plus their key: a nested map as its type
  // name, the number as its text.
  const auto e = ConversionFailure([] { PlexaAdsConfig::FromMap(NativeMap{{"strategy", 0}, {"config", NativeMap{}}}); });
  EXPECT_EQ(ContextValue(e, "map_config"), "Dictionary<string, object>");
  EXPECT_EQ(ContextValue(e, "map_strategy"), "0");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
