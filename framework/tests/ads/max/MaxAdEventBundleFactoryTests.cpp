// [MaxAdEventBundleFactory] the bundles of the MAX units' events and of a paid impression: keys,
// order, "unknown" fallbacks, the placement's default, and what is logged or refused.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/ads/max/MaxAdEventBundleFactory.h"
#include "framework/ads/max/MaxAdsException.h"
#include "framework/core/ads/records/ImpressionData.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/ads/max/ScriptedMediationSdk.h"

namespace mavo::sdk::framework::ads {
namespace {

using Factory = MaxAdEventBundleFactory;
using testing::ScriptedMediationSdk;
using Entries = std::vector<MaxAdEventBundle::Entry>;

// Entry values can be bools and numbers as well as texts, and a bare const char* also converts to
// bool, so expected texts are made std::string explicitly.
std::string S(const char* text) { return text; }

// Compares whole entry lists, which pins the keys, their order and their value types for each
// builder. The fallbacks are not uniform, so each expected list has to be read on its own.
FRAMEWORK_TEST(MaxAdEventBundleFactory, EachBuilderFillsItsKeysInOrderWithUnknownForMissingTexts) {
  auto ad = ScriptedMediationSdk::Ad("u1", "c-1", 0.5);
  ad.placement = "level_end";
  platform::adnetwork::AdInfo bare;  // a network that says nothing
  // Of this error the bundles below carry the code 204; the text "No fill" appears in no expected
  // entry.
  const platform::adnetwork::ErrorInfo error{204, "No fill", ""};
  // The bundles are built while the table is initialised, so the ads and the error must be
  // complete before it. A builder that throws ends the test before any case is traced.
  struct Case {
    const char* what;
    MaxAdEventBundle bundle;
    Entries expected;
  };
  // The placement shows the fallback order: the ad's own "level_end" wins over the argument
  // "scene", the bare ad takes the argument "main_win", and an empty argument stays "" for a
  // reward. A click, which gets no scene argument, falls back to "unknown". A missing creative id
  // is "unknown" in most bundles but "" in the display failure.
  const Case cases[] = {
      {"amazon", Factory::BuildAmazonRequestCompleted(true, 12),
       {{"amazon_load_success", true}, {"amazon_load_duration", int64_t{12}}}},
      {"loaded", Factory::BuildLoaded("u1", &ad),
       {{"ad_platform", S("MAX")}, {"ad_source", S("Heron Ads")}, {"ad_unit_name", S("u1")}, {"ad_format", S("INTER")},
        {"ad_revenue", 0.5}, {"ad_waterfall_name", S("default")}, {"ad_waterfall", S("default")}}},
      {"load failed", Factory::BuildLoadedFailed("u1", &error), {{"ad_error_code", 204}, {"ad_waterfall", S("unknown")}}},
      {"displayed", Factory::BuildDisplayed("u1", std::string("rv-1"), &ad, "scene"),
       {{"ad_platform", S("MAX")}, {"ad_source", S("Heron Ads")}, {"ad_network_name", S("Heron Ads")},
        {"ad_unit_name", S("u1")}, {"ad_creative_id", S("c-1")}, {"review_creative_id", S("rv-1")},
        {"ad_placement", S("level_end")}, {"ad_network_placement", S("heron-u1")}}},
      {"displayed, no placement from the SDK", Factory::BuildDisplayed("u1", std::nullopt, &bare, "main_win"),
       {{"ad_platform", S("MAX")}, {"ad_source", S("unknown")}, {"ad_network_name", S("unknown")},
        {"ad_unit_name", S("u1")}, {"ad_creative_id", S("unknown")}, {"review_creative_id", S("unknown")},
        {"ad_placement", S("main_win")}, {"ad_network_placement", S("unknown")}}},
      {"display failed", Factory::BuildDisplayedFailed("u1", &error, &bare),
       {{"ad_error_code", 204}, {"ad_creative_id", S("")}, {"ad_network_name", S("unknown")},
        {"ad_network_placement", S("unknown")}}},
      {"clicked", Factory::BuildClicked("u1", std::nullopt, &bare),
       {{"ad_platform", S("MAX")}, {"ad_source", S("unknown")}, {"ad_network_name", S("unknown")},
        {"ad_unit_name", S("u1")}, {"ad_creative_id", S("unknown")}, {"review_creative_id", S("unknown")},
        {"ad_placement", S("unknown")}, {"ad_network_placement", S("unknown")}, {"ad_revenue", 0.0}}},
      {"rewarded, no scene yet", Factory::BuildRewarded("u1", std::string("rv-1"), &bare, ""),
       {{"ad_platform", S("MAX")}, {"ad_source", S("unknown")}, {"ad_network_name", S("unknown")},
        {"ad_unit_name", S("u1")}, {"ad_creative_id", S("unknown")}, {"review_creative_id", S("rv-1")},
        {"ad_placement", S("")}, {"ad_network_placement", S("unknown")}, {"ad_revenue", 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The vectors are compared element by element, so an extra, missing or reordered key fails as
    // much as a wrong value.
    EXPECT_EQ(c.bundle.Entries(), c.expected);
  }
}

// Builds a revenue bundle, checks its keys in order, then reads its JSON back as an ImpressionData
// to check that both sides agree on the key names.
FRAMEWORK_TEST(MaxAdEventBundleFactory, ARevenueBundleIsTheImpressionRecordsSixteenMembers) {
  // Both settings must be in place before the build, because the bundle joins them into the app
  // version "1.0.0-100" expected below.
  MavoSettings::Instance().Version.InitValue("1.0.0");
  MavoSettings::Instance().BuildNumber.InitValue("100");
  // The empty creative id is deliberate input: it is logged as an error, yet the bundle is still
  // built and the record's Id reads "unknown".
  auto ad = ScriptedMediationSdk::Ad("u1", "", 0.0025);
  ad.placement = "level_end";
  // The capture has to exist before the build, since the error is logged during it.
  engine::LogCapture log;
  const MaxAdEventBundle bundle = Factory::BuildRevenuePaid("u1", std::nullopt, &ad, "JP");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[RevenuePaid] 无效的广告创意ID, adUnitId: u1"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : bundle.Entries()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "id", "adunit_id", "placement", "adunit_format", "adgroup_id",
                                            "adgroup_name", "adgroup_type", "currency", "country", "app_version",
                                            "publisher_revenue", "review_creative_id", "network_name",
                                            "network_placement_id", "precision"}));
  // The values are checked through the record instead of the entries, so a key that the record's
  // reader does not recognise would show up as a wrong member.
  const ImpressionData record = ImpressionData::FromJson(bundle.ToJson());
  EXPECT_EQ(record.Platform, "MAX");
  EXPECT_EQ(record.Id, "unknown");
  EXPECT_EQ(record.UnitId, "u1");
  EXPECT_EQ(record.Placement, "level_end");
  EXPECT_EQ(record.Currency, "USD");
  EXPECT_EQ(record.Country, "JP");
  EXPECT_EQ(record.AppVersion, "1.0.0-100");
  EXPECT_DOUBLE_EQ(record.PublisherRevenue, 0.0025);
  EXPECT_EQ(record.ReviewCreativeId, "unknown");
  EXPECT_EQ(record.Precision, "publisher_defined");
  // None of the sixteen keys carries a priority, so the member keeps its 0 after reading.
  EXPECT_EQ(record.GroupPriority, 0) << "never sent";
}

// Separates two kinds of bad input: a null ad or error throws, while a negative duration or an
// empty unit id is logged and the bundle is built anyway.
FRAMEWORK_TEST(MaxAdEventBundleFactory, OnlyAbsentInformationIsRefusedTheRestIsLoggedAndBuilt) {
  engine::LogCapture log;
  // The count of 2 shows that the bad duration does not drop its entry.
  EXPECT_EQ(Factory::BuildAmazonRequestCompleted(false, -5).Entries().size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Amazon] 无效的请求持续时间: -5ms"));
  const auto ad = ScriptedMediationSdk::Ad("");
  EXPECT_NO_THROW(Factory::BuildLoaded("", &ad));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Loaded] 无效的广告单元ID"));
  // Returns the refusal's full text, or "none" when the builder accepts its input, so a missing
  // refusal shows up as a text mismatch. Exceptions of other types pass through and fail the test.
  const auto refusal = [](auto build) -> std::string {
    try {
      build();
    } catch (const MaxAdsException& e) {
      return e.what();
    }
    return "none";
  };
  EXPECT_EQ(refusal([] { Factory::BuildLoaded("u1", nullptr); }), "[InvalidArgument] 无效参数: 广告信息不能为空\nContext: adUnitId=u1");
  EXPECT_EQ(refusal([] { Factory::BuildLoadedFailed("u1", nullptr); }),
            "[InvalidArgument] 无效参数: 错误信息不能为空\nContext: adUnitId=u1");
  const platform::adnetwork::ErrorInfo error{1, "x", ""};
  // The error is valid here, so the refusal can come just from the null ad.
  EXPECT_EQ(refusal([&] { Factory::BuildDisplayedFailed("u1", &error, nullptr); }),
            "[InvalidArgument] 无效参数: 广告信息不能为空\nContext: adUnitId=u1");
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
