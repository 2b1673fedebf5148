// [PlexaShowRequest] the show requests' JSON and the banner request's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/nativeads/records/AdShowRequest.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::varozu::ads::plexaads {
namespace {

// Serialises show requests through their shared base pointer and compares the exact text, so key
// order, number form and explicit nulls all count.
FRAMEWORK_PROCESS_TEST(PlexaShowRequest, EachRequestWritesItsPlacementAndABannerItsPlace) {
  const BannerShowRequest plain("Home");
  // A position left out stays empty and is written as null, while a missing offset becomes 0 and
  // is written as 0.0.
  EXPECT_FALSE(plain.Position());
  EXPECT_EQ(plain.Offset(), 0.0f);
  const struct {
    std::shared_ptr<AdShowRequest> request;
    std::string json;
  } cases[] = {
      {std::make_shared<BannerShowRequest>("Home"), R"({"placement":"Home","position":null,"offset":0.0})"},
      {std::make_shared<BannerShowRequest>("Home", BannerPosition::bottom, 12.5f),
       R"({"placement":"Home","position":1,"offset":12.5})"},
      {std::make_shared<BannerShowRequest>(std::nullopt, BannerPosition::end, 0.1f),
       R"({"placement":null,"position":3,"offset":0.1})"},
      {std::make_shared<InterstitialShowRequest>("Level"), R"({"placement":"Level"})"},
      {std::make_shared<NativeInterstitialShowRequest>("Level"), R"({"placement":"Level"})"},
      {std::make_shared<RewardedShowRequest>(std::nullopt), R"({"placement":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.request->ToJson(), c.json);
  // An engine tells the classes apart.
  const std::shared_ptr<AdShowRequest> interstitial = cases[3].request;
  // Both interstitial kinds give the same JSON, so only the dynamic type separates them. These
  // casts must give null, which fails if one class is ever derived from the other.
  EXPECT_EQ(dynamic_cast<const BannerShowRequest*>(interstitial.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const NativeInterstitialShowRequest*>(interstitial.get()), nullptr);
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
