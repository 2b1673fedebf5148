// The request records: opportunity results, opportunities, bundle lookups and the named
// platform registries.
#include "framework/core/ads/records/AdTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "framework/core/ads/AdPlatform.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// A cause without a result name of its own becomes "unknown_" plus its enum name in lower case, so
// NotImpl gives "unknown_notimpl". A value outside the enum falls back to its number, with the
// sign kept: -1 gives "unknown_-1".
TEST(AdsTypesTest, OpportunityResultsAreNamedOrGeneric) {
  struct Case {
    AdCause cause;
    const char* result;
  } cases[] = {
      {AdCause::Success, "preload_success"},   {AdCause::DelayedSuccess, "delayed_success"},
      {AdCause::Canceled, "user_cancel"},      {AdCause::TooFrequent, "too_frequent"},
      {AdCause::ImpCap, "imp_cap"},            {AdCause::SdkNotReady, "sdk_not_ready"},
      {AdCause::NotImpl, "unknown_notimpl"},   {AdCause::FakeAds, "unknown_fakeads"},
      {AdCause::DisplayFailed, "unknown_displayfailed"},
      {static_cast<AdCause>(99), "unknown_99"}, {static_cast<AdCause>(-1), "unknown_-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToOpportunityResult(c.cause), c.result);
}

// The sequence comes from a counter shared by all opportunities, so its start depends on what ran
// before. The test therefore compares the two numbers with each other and builds the expected
// session id from the actual one.
FRAMEWORK_TEST(AdsTypes, AnOpportunityHasItsSessionIdFormatAndElapsedTime) {
  // The clock is pinned because the session id and the text form both contain the creation time in
  // milliseconds.
  engine.GetClock().SetFixedUnixMs(1767225600000);
  const AdOpportunity first = AdOpportunity::Create(AdType::Interstitial, "main_win");
  const AdOpportunity second = AdOpportunity::Create(AdType::Rewarded, "hint");
  EXPECT_EQ(second.Sequence(), first.Sequence() + 1);
  EXPECT_EQ(first.SessionId(), "[" + std::to_string(first.Sequence()) + "]#Interstitial#main_win#1767225600000");
  EXPECT_EQ(first.ToString(), "AdOpportunity{AdType=Interstitial, Scene='main_win', At=1767225600000}");
  engine.GetClock().Advance(std::chrono::milliseconds(1500));
  EXPECT_EQ(first.Elapsed(), 1500);
  struct Case {
    AdType type;
    const char* format;
  } cases[] = {{AdType::Interstitial, "INTER"}, {AdType::Rewarded, "REWARDED"}, {AdType::Native, "NATIVE"},
               {AdType::Banner, "NOT_SUPPORTED"}, {AdType::Mrec, "NOT_SUPPORTED"}, {AdType::Unknown, "NOT_SUPPORTED"}};
  for (const Case& c : cases) EXPECT_EQ(AdOpportunity::Create(c.type, "s").AdFormat(), c.format);
}

TEST(AdsTypesTest, OpportunitiesMadeOnManyThreadsNeverShareASequenceNumber) {
  // Each thread writes to a vector of its own, and the outer vector does not grow, so no lock is
  // needed and the references stay valid.
  std::vector<std::vector<int32_t>> seen(4);
  std::vector<std::thread> threads;
  for (auto& numbers : seen)
    threads.emplace_back([&numbers] {
      for (int i = 0; i < 1000; ++i) numbers.push_back(AdOpportunity::Create(AdType::Interstitial, "s").Sequence());
    });
  for (auto& thread : threads) thread.join();
  std::set<int32_t> all;
  for (const auto& numbers : seen) all.insert(numbers.begin(), numbers.end());
  // A set drops duplicates, so 4 times 1000 surviving entries mean that no number was given out
  // twice. With a span of 3999 on top, there is no gap either.
  ASSERT_EQ(all.size(), 4000u);
  EXPECT_EQ(*all.rbegin() - *all.begin(), 3999) << "consecutive";
  EXPECT_GE(*all.begin(), 1);
}

// An absent key and a null value both give the caller's default, as does a text that can't be
// converted. Several defaults differ from the right answer, so a lookup that wrongly fell back
// would be noticed: "flag_text" is read with a default of true, and the false can only come from
// the text.
TEST(AdsTypesTest, BundleLookupsConvertOrGiveTheDefault) {
  AdsBundle bundle;
  bundle.Arguments = {{"text", std::string("abc")}, {"number_text", std::string(" 42 ")}, {"real_text", std::string("2.5")},
                      {"int", int32_t{7}},         {"long", int64_t{9}},                {"double", 2.75},
                      {"flag", true},              {"flag_text", std::string("False")}, {"null", std::monostate{}},
                      {"cause", AdsBundle::EnumValue(AdCause::TooFrequent)}};
  EXPECT_EQ(bundle.GetString("text"), "abc");
  EXPECT_EQ(bundle.GetString("int"), "7");
  EXPECT_EQ(bundle.GetString("flag"), "True");
  EXPECT_EQ(bundle.GetString("null", "unknown"), "unknown");
  EXPECT_EQ(bundle.GetString("absent", "unknown"), "unknown");
  // Spaces around the digits are accepted.
  EXPECT_EQ(bundle.GetInt("number_text"), 42);
  EXPECT_EQ(bundle.GetInt("real_text", -1), -1) << "a text must hold a whole number";
  EXPECT_EQ(bundle.GetInt("long"), 9);
  EXPECT_EQ(bundle.GetInt("text", -1), -1);
  EXPECT_DOUBLE_EQ(bundle.GetDouble("real_text"), 2.5);
  EXPECT_DOUBLE_EQ(bundle.GetDouble("int"), 7);
  EXPECT_DOUBLE_EQ(bundle.GetDouble("null", 0.5), 0.5);
  EXPECT_TRUE(bundle.GetBool("flag"));
  EXPECT_FALSE(bundle.GetBool("flag_text", true));
  EXPECT_TRUE(bundle.GetBool("int"));
  EXPECT_TRUE(bundle.GetBool("text", true));
  EXPECT_EQ(bundle.GetValue("cause", AdCause::InternalError), AdCause::TooFrequent);
  EXPECT_EQ(bundle.GetValue("text", AdCause::InternalError), AdCause::InternalError);
  EXPECT_EQ(bundle.GetValue<std::string>("int", "no"), "no") << "no conversion: the value must hold the type";
  bundle.SetExtras("LoadingDuration", int64_t{120});
  EXPECT_EQ(bundle.GetExtras<int64_t>("LoadingDuration", 0), 120);
  EXPECT_EQ(bundle.GetExtras<int64_t>("ShowingDuration", -1), -1);
}

// The checks on Define compare addresses, not names: it returns the existing instance for a known
// name, including those behind the ready-made accessors, and it tells upper from lower case.
TEST(AdsTypesTest, PlatformsAndStrategiesAreOneInstancePerName) {
  EXPECT_EQ(&AdPlatform::Define("MAX"), &AdPlatform::AdPlatform_Max());
  EXPECT_EQ(&AdPlatform::Define("PLEXA"), &AdPlatform::Define("PLEXA"));
  EXPECT_NE(&AdPlatform::Define("PLEXA"), &AdPlatform::Define("plexa"));
  EXPECT_EQ(AdPlatform::AdPlatform_Amazon().Name(), "AMZ");
  EXPECT_EQ(AdPlatform::AdPlatform_IronSource().Name(), "IronSource");
  EXPECT_EQ(AdStrategy::AdStrategy_Multiple().Name(), "Mab");
  EXPECT_EQ(&AdStrategy::Define("Default"), &AdStrategy::AdStrategy_Default());
}

}  // namespace
}  // namespace mavo::sdk::framework
