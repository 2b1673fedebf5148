/*
 * Pins the relay bundles that are built from ad events: which keys each one has, in which order,
 * and what stands in for missing values. The load, display, click, hide and reward bundles are
 * built directly, while the revenue bundle comes from a task that has to be run first. Nearly all
 * start from one sample ad, so a difference between bundles comes from the builder and not from
 * the data. Texts read through the bundle, its map, its JSON and its log dump are checked
 * separately, since they do not treat values alike.
 */
#include "framework/ads/plexa/PlexaAdsRelayEventBundleFactory.h"

#include <gtest/gtest.h>

#include "framework/core/settings/MavoSettings.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

namespace px = ::mavo::varozu::ads::plexaads;
using Factory = PlexaAdsRelayEventBundleFactory;
using Keys = std::vector<std::string>;

// Only the network and the placement vary between tests. The closing nullopt is the review
// creative id, which is why that key reads "unknown" in the checks below.
px::PlexaAd Ad(std::optional<std::string> network = "Heron", std::optional<std::string> placement = std::nullopt) {
  return px::PlexaAd(7, px::AdType::Interstitial, px::AdPlatformType::MAX, 0.0012, "unit-1", "INTER", "wf", placement,
                     network, "np", "cr", std::nullopt);
}

class BundleFactoryTest : public ::mavo::sdk::framework::testing::HttpTest {};

TEST_F(BundleFactoryTest, EachBundleHasItsKeysInOrder) {
  // Shared by the clicked, hidden and rewarded bundles. The comparison is between vectors, so a
  // changed order fails just like a missing key.
  const Keys nine{"ad_platform",    "ad_source",          "ad_network_name", "ad_unit_name", "ad_creative_id",
                  "review_creative_id", "ad_placement", "ad_network_placement", "ad_revenue"};
  EXPECT_EQ(Factory::BuildLoadedBundle(px::AdLoaded(Ad())).Keys(),
            (Keys{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "ad_revenue", "ad_waterfall",
                  "ad_network_name", "ad_creative_id", "review_creative_id", "ad_placement", "ad_network_placement"}));
  // These are the nine keys without the closing ad_revenue, in the same order.
  EXPECT_EQ(Factory::BuildDisplayedBundle(px::AdDisplayed(Ad()), "scene").Keys(),
            (Keys{"ad_platform", "ad_source", "ad_network_name", "ad_unit_name", "ad_creative_id", "review_creative_id",
                  "ad_placement", "ad_network_placement"}));
  // Without an error the ad_error_code key is still present, so receivers can count on it.
  EXPECT_EQ(Factory::BuildDisplayFailedBundle(px::AdDisplayFailed(Ad(), std::nullopt)).Keys(),
            (Keys{"ad_error_code", "ad_creative_id", "ad_network_name", "ad_network_placement"}));
  EXPECT_EQ(Factory::BuildClickedBundle(px::AdClicked(Ad())).Keys(), nine);
  EXPECT_EQ(Factory::BuildAdHiddenBundle(px::AdHidden(Ad())).Keys(), nine);
  EXPECT_EQ(Factory::BuildRewardedBundle(px::UserRewarded(Ad(), std::nullopt), "s").Keys(), nine);
  EXPECT_EQ(Factory::BuildLoadFailedBundle(px::AdLoadFailed(px::LoadFailedInfo(7, px::AdPlatformType::MAX,
                                                                               px::AdType::Interstitial, "u", "wf")))
                .Keys(),
            (Keys{"ad_error_code", "ad_waterfall"}));
}

TEST_F(BundleFactoryTest, MissingTextsBecomeUnknownOrTheDefaultPlacementAndCodesAreText) {
  // The empty network name is treated like a missing one and supplies both ad_source and
  // ad_network_name.
  const PlexaAdsEventBundle loaded = Factory::BuildLoadedBundle(px::AdLoaded(Ad("")));
  EXPECT_EQ(loaded.Text("ad_source"), "unknown");
  EXPECT_EQ(loaded.Text("ad_network_name"), "unknown");
  EXPECT_EQ(loaded.Text("review_creative_id"), "unknown");
  // The bundle keeps the platform as an enum value, and only the conversion to a map turns it into
  // the text "MAX".
  EXPECT_EQ(std::get<px::AdPlatformType>(*loaded.Find("ad_platform")), px::AdPlatformType::MAX);
  EXPECT_EQ(loaded.ToMap().at("ad_platform"), ObjectValue(std::string("MAX")));

  // The ad's own placement wins, as "own" does over "x"; a missing one takes the fallback
  // "level_3". With neither, the result is an empty text and not "unknown".
  struct Case {
    std::optional<std::string> placement, fallback;
    const char* expected;
  } cases[] = {{std::nullopt, "level_3", "level_3"}, {std::nullopt, std::nullopt, ""}, {"", "", ""}, {"own", "x", "own"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Factory::BuildDisplayedBundle(px::AdDisplayed(Ad("n", c.placement)), c.fallback).Text("ad_placement"),
              c.expected);
    // The rewarded bundle must pick the placement by the same rule as the displayed one.
    EXPECT_EQ(Factory::BuildRewardedBundle(px::UserRewarded(Ad("n", c.placement), std::nullopt), c.fallback)
                  .Text("ad_placement"),
              c.expected);
  }
  // This builder has no fallback parameter, so a missing placement becomes "unknown" here, in
  // contrast to the empty text above.
  EXPECT_EQ(Factory::BuildClickedBundle(px::AdClicked(Ad())).Text("ad_placement"), "unknown") << "no default";

  // The numeric code 3 arrives as the text "3".
  EXPECT_EQ(Factory::BuildDisplayFailedBundle(px::AdDisplayFailed(Ad(), px::PlexaError(3, "no fill"))).Text("ad_error_code"),
            "3");
  // The builders above have already logged their dumps, so only a comparison with this count can
  // show that the next call adds none.
  const std::size_t dumps = Lines(Factory::Tag).size();
  const PlexaAdsEventBundle failed = Factory::BuildLoadFailedBundle(
      px::AdLoadFailed(px::LoadFailedInfo(7, px::AdPlatformType::MAX, px::AdType::Interstitial, "u", "wf")));
  // A load failure without an error has an empty code, not "unknown".
  EXPECT_EQ(failed.Text("ad_error_code"), "");
  EXPECT_EQ(failed.Text("ad_waterfall"), "wf");
  EXPECT_EQ(Lines(Factory::Tag).size(), dumps) << "the load-failed bundle is not dumped";
}

TEST_F(BundleFactoryTest, TheRevenueBundleHasSixteenKeysAndANumberForTheRevenue) {
  // Version and build number are joined with a dash into app_version, here "1.0.0-100", so both
  // are set before the bundle is built.
  MavoSettings::Instance().Version.Set("1.0.0");
  MavoSettings::Instance().BuildNumber.Set("100");
  testing::PropertyStoreScope store;
  // The event is handed over as a shared pointer, unlike with the other builders, whose bundles
  // are ready when the call returns.
  auto event = std::make_shared<const px::AdRevenuePaid>(Ad());
  const engine::Task<PlexaAdsEventBundle> task = Factory::BuildRevenuePaidBundle(event);
  Run(task);
  const PlexaAdsEventBundle bundle = task.Result();
  EXPECT_EQ(bundle.Keys(), (Keys{"ad_platform", "id", "adunit_id", "placement", "adunit_format", "adgroup_id",
                                 "adgroup_name", "adgroup_type", "currency", "country", "app_version",
                                 "publisher_revenue", "review_creative_id", "network_name", "network_placement_id",
                                 "precision"}));
  // The whole text is compared to fix the types too: the revenue stands without quotes as a
  // number, the platform is written by name, and the three adgroup fields are empty texts rather
  // than being left out.
  EXPECT_EQ(bundle.ToJson(),
            R"({"ad_platform":"MAX","id":"cr","adunit_id":"unit-1","placement":"unknown","adunit_format":"INTER",)"
            R"("adgroup_id":"","adgroup_name":"","adgroup_type":"","currency":"USD","country":"unknown",)"
            R"("app_version":"1.0.0-100","publisher_revenue":0.0012,"review_creative_id":"unknown","network_name":"Heron",)"
            R"("network_placement_id":"np","precision":"publisher_defined"})");
  EXPECT_NE(Lines(Factory::Tag).back().find("RevenuePaidBundle : \nKey: ad_platform, Value: MAX\n"), std::string::npos);
  // The dump prints the short form of the number, so a fixed six digits such as 0.001200 would not
  // match.
  EXPECT_NE(Lines(Factory::Tag).back().find("Key: publisher_revenue, Value: 0.0012\n"), std::string::npos);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
