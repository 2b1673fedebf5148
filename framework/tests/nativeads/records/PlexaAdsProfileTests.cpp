// [PlexaAdsProfile] the plug-in's start profile: its init JSON, the map form and its reader, and
// the secrets that no text form, log line or error context may show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/log/Log.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsProfile.h"
#include "framework/tests/FrameworkTest.h"
#include "framework/tests/nativeads/records/PlexaTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;
using mavo::sdk::framework::Log;

// Checks the start profile's conversions and where its keys and tokens may appear. `Profile()`
// builds a valid base and `SecretProfile()` fills in the remaining secrets; the tests change their
// map or JSON and pass it to the readers. `ToJson` and `ToMap` carry the secrets whole, as reading
// back needs them, while `ToString`, error contexts and log lines must mask them. The last big
// test collects failures from both readers, logs them and searches all their texts for these
// entries. The helpers pick entries by index, so their order matters.
const std::vector<std::string> kSecrets = {"maxkey-7f3a9c1e5b", "ironkey-2d8e4f6a0c", "uid2tok-9b1c3e5a7d",
                                           "tpcreat-4a6c8e0b2d"};

// Leaves two of the four secrets and the bidders unset, so that the tests can show how absent
// members are written.
PlexaAdsProfile Profile() {
  return PlexaAdsProfile({AdPlatformType::MAX, AdPlatformType::ULP, AdPlatformType::ADMOB}, kSecrets[0], std::nullopt,
                         "amz-app", "pangle-app", std::nullopt, std::nullopt, "user-1", kSecrets[3], true,
                         SegmentCollection({Segment(1, {2, 3})}), std::nullopt, std::nullopt, false);
}

// All four secrets are set here, which the search for leaks depends on; a secret missing from the
// profile would pass unnoticed.
PlexaAdsProfile SecretProfile() {
  PlexaAdsProfile profile = Profile();
  profile.SetIronSourceSdkKey(kSecrets[1]);
  profile.SetUid2Token(kSecrets[2]);
  // The time-out 0 is replaced in the bidder's constructor, so the JSON below shows 10000.
  profile.SetClientBidderProfiles(std::vector{PlexaAdsClientBidderProfile("amz", 0, {{"slot", "s1"}})});
  return profile;
}

// The masked form passes, since it leaves just two characters at each end and the second loop
// looks for the first eight.
void ExpectNoSecret(const std::string& text) {
  for (const std::string& secret : kSecrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
  // Nor a long piece of one (a parser's echo of a value cut short).
  for (const std::string& secret : kSecrets) EXPECT_EQ(text.find(secret.substr(0, 8)), std::string::npos) << text;
}

// Absent members take three forms: unset texts are null, the unset list of disabled units is [],
// and unset bidders have no member at all. Platforms are numbers in the order given, MAX, ULP,
// ADMOB as 4, 3, 0.
FRAMEWORK_PROCESS_TEST(PlexaAdsProfile, InitJsonWritesEveryMemberInFieldOrder) {
  EXPECT_EQ(Profile().ToJson(),
            R"({"ad_platforms":[4,3,0],"max_sdk_key":"maxkey-7f3a9c1e5b","iron_source_sdk_key":null,)"
            R"("pangle_app_id":"pangle-app","amazon_app_id":"amz-app","pubmatic_store_url":null,"uid2_token":null,)"
            R"("user_id":"user-1","tp_creative_key":"tpcreat-4a6c8e0b2d","debug_mode":true,)"
            R"("segments":{"segments":[{"k":1,"v":[2,3]}]},"max_disable_b2b_ad_unit_ids":[],"force_load_failed":false})");

  PlexaAdsProfile empty = Profile();
  // An empty bidder list is written like an unset one.
  empty.SetClientBidderProfiles(std::vector<PlexaAdsClientBidderProfile>{});
  EXPECT_EQ(empty.ToJson().find("client_bidder_profiles"), std::string::npos);

  const std::string withBidder = SecretProfile().ToJson();
  // The fragment runs to the closing brace, so it also fixes the place of the bidders: directly
  // before the last member.
  EXPECT_NE(withBidder.find(R"("client_bidder_profiles":[{"id":"amz","default_timeout_ms":10000,"config":{"slot":"s1"}}],)"
                            R"("force_load_failed":false})"),
            std::string::npos);
  EXPECT_EQ(PlexaAdsProfile::FromJson(withBidder), SecretProfile());
}

FRAMEWORK_PROCESS_TEST(PlexaAdsProfile, TheMapFormNamesTheForceFlagInCamelCaseAndReadsBack) {
  PlexaAdsProfile profile = SecretProfile();
  // `Profile()` leaves the flag false; with true, a flag lost on the way back would make the
  // profiles differ.
  profile.SetForceLoadedFailed(true);
  profile.SetMaxDisableB2BAdUnitIds({"u1"});
  const NativeMap map = profile.ToMap();
  EXPECT_EQ(map.at("forceLoadedFailed"), NativeValue(true));
  EXPECT_EQ(map.count("force_load_failed"), 0u);
  // The map leaves out an unset text, where the JSON writes null.
  EXPECT_EQ(map.count("pubmatic_store_url"), 0u);
  EXPECT_EQ(map.at("ad_platforms"), NativeValue(NativeList{"MAX", "ULP", "ADMOB"}));
  EXPECT_EQ(PlexaAdsProfile::FromMap(map), profile);
}

FRAMEWORK_PROCESS_TEST(PlexaAdsProfile, MapReaderRules) {
  // Starts from a complete map because the reader demands keys such as "user_id"; each change then
  // tests one rule.
  NativeMap map = Profile().ToMap();
  map.insert_or_assign("ad_platforms", NativeList{"max", "Pangle"});
  // The base has `true` here, so the `false` below comes from reading the null.
  map.insert_or_assign("debug_mode", nullptr);
  // Blank and null entries are dropped and the number 5 becomes the text "5", which leaves {"a",
  // "5"}.
  map.insert_or_assign("max_disable_b2b_ad_unit_ids", NativeList{"a", " ", nullptr, 5});
  // Only "b" survives: the blank id and the text are skipped without failing the whole read.
  map.insert_or_assign("client_bidder_profiles", NativeList{NativeMap{{"id", ""}}, NativeMap{{"id", "b"}}, "junk"});
  const PlexaAdsProfile profile = PlexaAdsProfile::FromMap(map);
  EXPECT_EQ(profile.AdPlatforms(), (std::vector{AdPlatformType::MAX, AdPlatformType::PANGLE}));
  EXPECT_FALSE(profile.DebugMode());
  EXPECT_EQ(profile.MaxDisableB2BAdUnitIds(), (std::vector<std::string>{"a", "5"}));
  ASSERT_TRUE(profile.ClientBidderProfiles());
  EXPECT_EQ(profile.ClientBidderProfiles()->size(), 1u);
  // When no bidder survives, the result is an unset list, not an empty one.
  map.insert_or_assign("client_bidder_profiles", NativeList{NativeMap{{"id", ""}}});
  EXPECT_FALSE(PlexaAdsProfile::FromMap(map).ClientBidderProfiles());

  const struct {
    const char* name;
    std::string key;
    // A row with `nullptr` is different: the key stays and holds null.
    std::optional<NativeValue> value;  // nullopt: removed
    std::string error;
  } failures[] = {
      {"missing user", "user_id", std::nullopt, "Map中缺少必要的键: user_id"},
      {"null platforms", "ad_platforms", nullptr, "Value cannot be null. (Parameter 'sourceCollection')"},
      {"platform number", "ad_platforms", NativeList{4}, "Unable to cast object of type 'Int32' to type 'String'."},
      {"unknown platform", "ad_platforms", NativeList{"nope"}, "AdPlatformType is not a valid enum value"},
      {"null key", "max_sdk_key", nullptr, "max_sdk_key不能为null"},
      {"flag text", "debug_mode", "maybe", "String 'maybe' was not recognized as a valid Boolean."},
      {"segments list", "segments", NativeList{}, "segments字段转换失败，预期为List<Dictionary<string, object>"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    // Each row breaks a fresh map, so exactly one key is wrong and an earlier row can't cause the
    // failure.
    NativeMap broken = Profile().ToMap();
    if (f.value) {
      broken.insert_or_assign(f.key, *f.value);
    } else {
      broken.erase(f.key);
    }
    const auto e = ConversionFailure([&] { PlexaAdsProfile::FromMap(broken); });
    EXPECT_EQ(e.BaseMessage(), "从Map转换到PlexaAdsProfile失败: " + f.error);
    EXPECT_EQ(ContextValue(e, "targetType"), "mavo::varozu::ads::plexaads::PlexaAdsProfile");
    // The context gives the type of "segments", not its content. The row that replaces the map
    // with a list is left out, as its type differs.
    if (f.key != "segments") EXPECT_EQ(ContextValue(e, "map_segments"), "Dictionary<string, object>");
  }
}

FRAMEWORK_PROCESS_TEST(PlexaAdsProfile, SecretsReachNoTextFormLogLineOrErrorContext) {
  const PlexaAdsProfile profile = SecretProfile();
  const std::string text = profile.ToString();
  EXPECT_EQ(text.rfind("AdsProfile: {", 0), 0u);
  // Two characters stay at each end and each hidden one becomes a star: 17 characters give 2 + 13
  // + 2.
  EXPECT_NE(text.find(R"("max_sdk_key":"ma*************5b")"), std::string::npos) << text;
  // Masking goes by member, so the user id stays readable.
  EXPECT_NE(text.find(R"("user_id":"user-1")"), std::string::npos);
  ExpectNoSecret(text);

  // Index 0 is the map reader's failure, and 1 to 4 follow the order of `broken`; the check on
  // `failures[1]` relies on that.
  std::vector<AdObjectConversionException> failures;
  NativeMap map = profile.ToMap();
  // One bad flag makes the read fail while the map still holds all four secrets, so the context
  // has something to mask.
  map.insert_or_assign("debug_mode", "maybe");
  failures.push_back(ConversionFailure([&] { PlexaAdsProfile::FromMap(map); }));
  EXPECT_EQ(ContextValue(failures.back(), "map_uid2_token"), "ui**************7d");

  // Not const, because the first row of `broken` edits it in place. The first "true" in it is the
  // value of "debug_mode".
  std::string json = profile.ToJson();
  const std::string broken[] = {
      json.replace(json.find("true"), 4, "\"maybe\""),            // a member of the wrong type
      R"({"user_id":"u","max_sdk_key":"maxkey-7f3a9c1e5b)",       // cut inside a secret
      "{\"tp_creative_key\":\"tpcreat-4a6c8e0b2d\x01\"}",          // a control character inside one
      R"({"max\u005fsdk_key" : "maxkey-7f3a9c1e5b", "x": tru})",  // an escaped member name
  };
  for (const std::string& input : broken) failures.push_back(ConversionFailure([&] { PlexaAdsProfile::FromJson(input); }));
  for (const auto& e : failures) {
    ExpectNoSecret(AllTexts(e));
    // Has to come before the log is dumped, otherwise the last check would not cover the text of
    // these errors.
    e.LogException(LogLevel::Error);
  }
  // Well-formed JSON with one wrong type stays readable in the context, with the secret alone
  // masked.
  EXPECT_EQ(ContextValue(failures[1], "json").rfind(R"({"ad_platforms":[4,3,0],"max_sdk_key":"ma*************5b")", 0), 0u);
  // No tag is given, so lines written by the readers themselves are searched too.
  for (const auto& record : Log::DumpRecords()) ExpectNoSecret(record.Message());
}

FRAMEWORK_PROCESS_TEST(PlexaAdsProfile, JsonReaderFailures) {
  EXPECT_THROW(PlexaAdsProfile::FromJson(""), ArgumentException);
  EXPECT_EQ(ConversionFailure([] { PlexaAdsProfile::FromJson("null"); }).BaseMessage(),
            "反序列化PlexaAdsProfile出错: 反序列化AdsProfile时返回null");
  // JSON takes platforms as numbers and the map form takes names, so "MAX" fails here just as 4
  // fails in the map reader. The message gives the element's path.
  EXPECT_EQ(ConversionFailure([] { PlexaAdsProfile::FromJson(R"({"ad_platforms":["MAX"]})"); }).BaseMessage(),
            "反序列化PlexaAdsProfile出错: ad_platforms[0]: expected a whole number, got string");
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
