// [RelayEvent] the eight kinds: routing values from their data, typed accessors and text forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/relay/RelayEvent.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// Checks that a relay event reports the engine id and ad type of whatever record it holds at the
// moment, and that SetData can replace that record or clear it. Each call here builds a fresh ad
// with id 9, so the later comparisons go by value, not by pointer.
PlexaAd Ad() { return PlexaAd(9, AdType::Rewarded, AdPlatformType::MAX, 0.5, "r1"); }

FRAMEWORK_PROCESS_TEST(RelayEvent, EngineIdAndTypeComeFromTheDataEachKindCarries) {
  // The failure map spells its id key "engineId", while the ad map below uses "engine_id".
  const AdLoadFailed failed(LoadFailedInfo::FromMap(
      NativeMap{{"engineId", 4}, {"ad_platform", "MAX"}, {"ad_type", "Banner"}, {"ad_unit_id", "b1"}}));
  EXPECT_EQ(failed.EngineId(), 4);
  EXPECT_EQ(failed.AdType(), AdType::Banner);
  ASSERT_NE(failed.LoadFailedInfo(), nullptr);
  EXPECT_EQ(failed.LoadFailedInfo()->AdUnitId(), "b1");

  // The type text "Native" reads as NativeInterstitial, and the platform is matched in lower case
  // too.
  const AdLoaded loaded(PlexaAd::FromMap(
      NativeMap{{"engine_id", 7}, {"ad_type", "Native"}, {"ad_platform", "max"}, {"ad_unit_id", "n1"}, {"revenue", 0}}));
  EXPECT_EQ(loaded.EngineId(), 7);
  EXPECT_EQ(loaded.AdType(), AdType::NativeInterstitial);

  // AdLoadFailed is left out because it carries a LoadFailedInfo, not an ad.
  const std::shared_ptr<const RelayEvent> kinds[] = {
      std::make_shared<AdLoaded>(Ad()),      std::make_shared<AdDisplayed>(Ad()),
      std::make_shared<AdHidden>(Ad()),      std::make_shared<AdClicked>(Ad()),
      std::make_shared<AdRevenuePaid>(Ad()), std::make_shared<AdDisplayFailed>(Ad(), PlexaError(1, "m")),
      std::make_shared<UserRewarded>(Ad(), PlexaReward(3)),
  };
  for (const auto& event : kinds) {
    EXPECT_EQ(event->EngineId(), 9);
    EXPECT_EQ(event->AdType(), AdType::Rewarded);
    // The pointer cast gives null on a mismatch and stops the test here, before the reference cast
    // below could throw.
    ASSERT_NE(dynamic_cast<const AdEvent*>(event.get()), nullptr);
    EXPECT_EQ(*dynamic_cast<const AdEvent&>(*event).PlexaAd(), Ad());
  }
}

FRAMEWORK_PROCESS_TEST(RelayEvent, AccessorsFailOnTheOtherRecordAndAnEmptyEventHasNoValues) {
  AdLoaded event(Ad());
  // SetData takes a record of the wrong type without complaint; the mismatch shows only when the
  // typed accessor runs.
  event.SetData(std::make_shared<LoadFailedInfo>(1, AdPlatformType::MAX, AdType::Banner, "b"));
  EXPECT_THROW(event.PlexaAd(), InvalidCastException);
  // With no data the accessor returns null, but the routing values have no source and throw.
  event.SetData(nullptr);
  EXPECT_EQ(event.PlexaAd(), nullptr);
  EXPECT_THROW(event.EngineId(), InvalidOperationException);
  EXPECT_THROW(event.AdType(), InvalidOperationException);
  EXPECT_EQ(event.ToString(), "");

  AdLoadFailed failed(LoadFailedInfo(1, AdPlatformType::MAX, AdType::Banner, "b"));
  failed.SetData(std::make_shared<PlexaAd>(Ad()));
  EXPECT_THROW(failed.LoadFailedInfo(), InvalidCastException);
}

FRAMEWORK_PROCESS_TEST(RelayEvent, TextFormsAreTheDataFollowedByTheExtraRecord) {
  const std::string ad = Ad().ToString();
  const PlexaError error(2, "timeout");
  // An absent error or reward still leaves the line break after the ad's text, while kinds without
  // an extra record add none.
  const struct {
    std::shared_ptr<const RelayEvent> event;
    std::string text;
  } cases[] = {
      {std::make_shared<AdHidden>(Ad()), ad},
      {std::make_shared<AdDisplayFailed>(Ad(), std::nullopt), ad + "\n"},
      {std::make_shared<AdDisplayFailed>(Ad(), error), ad + "\n" + error.ToString()},
      {std::make_shared<UserRewarded>(Ad(), std::nullopt), ad + "\n"},
      {std::make_shared<UserRewarded>(Ad(), PlexaReward(3)), ad + "\n" + PlexaReward(3).ToString()},
      {std::make_shared<AdLoadFailed>(LoadFailedInfo(1, AdPlatformType::MAX, AdType::Banner, "b")),
       LoadFailedInfo(1, AdPlatformType::MAX, AdType::Banner, "b").ToString()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.event->ToString(), c.text);
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
