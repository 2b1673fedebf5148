/*
 * Checks how the list of ad platforms in the remote init profile becomes typed values and a
 * colon-terminated text. The profile parses names when it is read, not when it is created, and
 * falls back to a default list when nothing usable remains. The provider above it reads its remote
 * key on the first request and then keeps the answer.
 */
#include "framework/ads/plexa/PlexaAdsRemoteInitProfile.h"

#include <gtest/gtest.h>

#include "framework/ads/plexa/FirebaseConfigPlexaAdsInitProvider.h"
#include "framework/tests/ads/plexa/PlexaTestSupport.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework::ads::plexa {
namespace {

using P = AdPlatformType;

class InitProfileTest : public ::mavo::sdk::framework::testing::HttpTest {
 protected:
  static int Warnings(const std::string& text) {
    int count = 0;
    // Compares whole lines, so a warning about another platform is not counted.
    for (const std::string& line : Lines(PlexaAdsRemoteInitProfile::Tag)) count += line == text;
    return count;
  }
};

TEST_F(InitProfileTest, NamesAreTrimmedUpperCasedAndUnknownOnesDroppedWithAWarning) {
  // "INVALID" is a known name and is kept, while "FACEBOOK" is dropped and leaves an empty list,
  // which gives the same default as an empty or absent one. Repeated names are not merged.
  struct Case {
    const char* json;
    std::vector<P> platforms;
    const char* text;
  } cases[] = {
      {R"({"ad_platforms": [" max ", "Pangle", "OTHER"]})", {P::MAX, P::PANGLE}, "MAX:PANGLE:"},
      {R"({"ad_platforms": ["FACEBOOK"]})", {P::MAX, P::ULP, P::ADMOB}, "MAX:ULP:ADMOB:"},
      {R"({"ad_platforms": ["INVALID"]})", {P::INVALID}, "INVALID:"},
      {R"({"ad_platforms": ["MAX", "MAX"]})", {P::MAX, P::MAX}, "MAX:MAX:"},
      {R"({"ad_platforms": []})", {P::MAX, P::ULP, P::ADMOB}, "MAX:ULP:ADMOB:"},
      {R"({"client_bidder_profiles": []})", {P::MAX, P::ULP, P::ADMOB}, "MAX:ULP:ADMOB:"},
  };
  for (const Case& c : cases) {
    const PlexaAdsRemoteInitProfile profile = PlexaAdsRemoteInitProfile::FromJson(c.json);
    EXPECT_EQ(profile.ConfigPlatforms(), c.platforms) << c.json;
    EXPECT_EQ(profile.ConfigPlatformString(), c.text) << c.json;
  }
  // The loop has already logged this warning, so only the difference counts. One call to FromJson
  // and one read add exactly 1, which shows that creating the profile does not warn.
  const int before = Warnings("Unknown ad platform 'OTHER', ignore it.");
  PlexaAdsRemoteInitProfile::FromJson(R"({"ad_platforms": [" max ", "Pangle", "OTHER"]})").AdPlatformTypes();
  EXPECT_EQ(Warnings("Unknown ad platform 'OTHER', ignore it."), before + 1) << "one warning per read";
  EXPECT_EQ(Warnings("Unknown ad platform 'FACEBOOK', ignore it."), 2) << "ConfigPlatforms and its text each read";
}

TEST_F(InitProfileTest, TheProviderReadsItsKeyOnceAndABadValueGivesTheDefault) {
  auto remote = std::make_shared<testing::FakeRemoteConfig>();
  const std::string key = FirebaseConfigPlexaAdsInitProvider::RemoteKey;
  // The three bad values are an empty text, a text that is not JSON, and valid JSON with a text
  // where the list belongs.
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {{R"({"ad_platforms": ["ULP"]})", "ULP:"},
               {"", "MAX:ULP:ADMOB:"},
               {"not json", "MAX:ULP:ADMOB:"},
               {R"({"ad_platforms": "MAX"})", "MAX:ULP:ADMOB:"}};
  for (const Case& c : cases) {
    remote->values[key] = c.value;
    // A provider keeps its first answer, so every case needs its own.
    FirebaseConfigPlexaAdsInitProvider provider(remote);
    EXPECT_EQ(provider.RequestPlexaAdsInitProfile().ConfigPlatformString(), c.text) << c.value;
  }
  // Drops the reads made by the loop, so that the final count belongs to the provider below alone.
  remote->reads.clear();
  FirebaseConfigPlexaAdsInitProvider provider(remote);
  // Set after the provider was built, so getting "TP:" shows that the key is read at the first
  // request and not in the constructor.
  remote->values[key] = R"({"ad_platforms": ["TP"]})";
  EXPECT_EQ(provider.RequestPlexaAdsInitProfile().ConfigPlatformString(), "TP:");
  // The changed value must have no effect, and the read count of 1 confirms that it was not even
  // looked up.
  remote->values[key] = R"({"ad_platforms": ["ULP"]})";
  EXPECT_EQ(provider.RequestPlexaAdsInitProfile().ConfigPlatformString(), "TP:");
  EXPECT_EQ(remote->reads[key], 1);
  EXPECT_THROW(FirebaseConfigPlexaAdsInitProvider(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace mavo::sdk::framework::ads::plexa
