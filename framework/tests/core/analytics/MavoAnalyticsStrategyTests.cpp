/*
 * Feeds comma-separated rule tables to the strategy and checks which channel flags an event name
 * ends up with. Apply turns the text into rules, GetStrategyRule picks one by name and asks its
 * validator, and the hub's LogEvent sends the event by the flags of that rule, or by its own flags
 * when there is none. The strategy and the hub are shared instances, so a table or user property
 * set in a test affects the lookups that follow it. Validators, matchers and rule items are also
 * tested directly, with the build, time or country passed in.
 */
#include "framework/core/analytics/MavoAnalyticsStrategy.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/core/Async.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/facebook/FacebookAppEvents.h"
#include "platform/firebase/FirebaseAnalytics.h"

namespace mavo::sdk::framework {
namespace {

// The column order is not the bit order. In the flag value firebase counts 1, facebook 2, mavo 4
// and appsflyer 32, so "0,0,0,1,0" gives 32 and not 8.
constexpr const char* kHeader = "event,firebase,facebook,mavo,appsflyer,td,strategy\n";

class MavoAnalyticsStrategyTest : public FrameworkTest {
 protected:
  MavoAnalyticsStrategy& strategy = MavoAnalyticsStrategy::Instance();
  MavoAnalytics& hub = MavoAnalytics::Instance();

  // The channel flags the strategy gives an event; -1 for none (the hub's default flags).
  int FlagsOf(const std::string& event) {
    // No rule, a rule without options and options without capabilities all come out as -1, so a
    // test that expects -1 does not tell these apart.
    auto rule = strategy.GetStrategyRule(event);
    auto options = rule ? rule->GetAppEventOptions() : std::nullopt;
    return options && options->Capabilities ? options->Capabilities->Value() : -1;
  }
  // Firebase gets events at once, so its recorded calls are counted; Facebook and the uploader are
  // judged by their pending lists instead.
  std::size_t FirebaseEventCount(const std::string& name) {
    std::size_t n = 0;
    for (const auto& call : platform::firebase::FirebaseAnalytics::Instance().Calls())
      n += call.kind == "event" && call.name == name;
    return n;
  }
};

TEST_F(MavoAnalyticsStrategyTest, ATableGivesEventsTheirChannelsThroughTheHub) {
  strategy.Apply(std::string(kHeader) + "level_*,1,0,0,0,0,unlimited\n");
  // The checks compare against these counts, so they do not depend on what the hub already holds.
  const auto facebookBefore = hub.PendingFacebookCount();
  const auto uploaderBefore = hub.PendingUploaderCount();
  hub.LogEvent("level_start", {});
  EXPECT_EQ(FirebaseEventCount("level_start"), 1u);
  EXPECT_EQ(hub.PendingFacebookCount(), facebookBefore);
  EXPECT_EQ(hub.PendingUploaderCount(), uploaderBefore);
  hub.LogEvent("other", {});  // no rule: the hub's flags (every channel)
  EXPECT_EQ(hub.PendingFacebookCount(), facebookBefore + 1);
  // The pattern has to match from the start of the name: "level_*" does not find "level_" in the
  // middle of "xlevel_start".
  EXPECT_EQ(FlagsOf("xlevel_start"), -1);
}

TEST_F(MavoAnalyticsStrategyTest, OrderingOfExactPatternAndAllLines) {
  // The place of "_all_" in the table does not matter: it stands first here, yet "level_up" still
  // gets 1 from its pattern. "level_end" has two exact lines, and the later one gives 1 + 2 + 4 =
  // 7. A refusing validator ends the search, so "late_off" yields -1 and does not fall through to
  // the 4 of "_all_", whereas the name on the skipped line does.
  strategy.Apply(std::string(kHeader) +
                 "_all_,0,0,1,0,0,unlimited\n"
                 "level_*,1,0,0,0,0,unlimited\n"
                 "level_s*,0,1,0,0,0,unlimited\n"
                 "^ad_.*_show$,0,0,0,1,0,\n"
                 "level_end,1,1,0,0,1,unlimited\n"
                 "level_end,1,1,1,0,0,unlimited\n"
                 "broken(,1,0,0,0,0,unlimited\n"
                 "late_off,1,0,0,0,0,disabled\n");
  struct Case {
    const char* event;
    int flags;
  };
  for (const Case& c : {Case{"level_start", 2},     // the lower of two matching patterns
                        Case{"level_up", 1},        //
                        Case{"level_end", 7},       // exact names first, the later line wins
                        Case{"ad_banner_show", 32}, // a regular expression; no validator text: always
                        Case{"anything", 4},        // "_all_" is tried last
                        Case{"late_off", -1},       // a refusing validator: the hub's flags
                        Case{"broken(", 4}}) {      // the malformed line was skipped
    SCOPED_TRACE(c.event);
    EXPECT_EQ(FlagsOf(c.event), c.flags);
  }
  // Reset drops the rules; "level_up" had one a moment ago.
  strategy.Reset();
  EXPECT_EQ(strategy.GetStrategyRule("level_up"), nullptr);
}

TEST_F(MavoAnalyticsStrategyTest, ValidatorTexts) {
  struct Case {
    const char* text;
    bool parsed;
  };
  // Parse answers null for a text it does not accept, and the match is case-sensitive. A property
  // rule needs both key and value, and a build rule needs a known comparison and the full eight
  // digits. The empty text is null here, although a table line with an empty last column still
  // applies, as "ad_banner_show" shows above.
  for (const Case& c : {Case{"unlimited", true}, Case{"disabled", true}, Case{"android", true}, Case{"ios", true},
                        Case{"r10", true}, Case{"r90", true}, Case{"r05", false}, Case{"r100", false},
                        Case{"up:vip=true", true}, Case{"up:vip", false}, Case{"vge20250101", true},
                        Case{"vx20250101", false}, Case{"ve2025010", false}, Case{"cc:us|!ca", true},
                        Case{"", false}, Case{"Unlimited", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrategyValidator::Parse(c.text) != nullptr, c.parsed);
  }
  // The tests run as Android, so of the two platform rules only this one passes.
  EXPECT_TRUE(StrategyValidator::Parse("android")->Validate());
  EXPECT_FALSE(StrategyValidator::Parse("ios")->Validate());
  EXPECT_FALSE(StrategyValidator::Parse("disabled")->Validate());
}

TEST_F(MavoAnalyticsStrategyTest, InstallBucketsBuildNumbersAndCountries) {
  struct Bucket {
    int percent;
    long long time;
    bool passes;
  };
  // The pairs sit on both sides of a boundary: at 90 percent a time of 7 fails and 8 passes, at 50
  // percent 12 fails and 13 passes. A time of 0 is valid input too, failing at 90 and passing at
  // 10.
  for (const Bucket& b : {Bucket{90, 8, true}, Bucket{90, 17, true}, Bucket{90, 7, false}, Bucket{90, 0, false},
                          Bucket{10, 0, true}, Bucket{10, 1700000000001, true}, Bucket{50, 13, true},
                          Bucket{50, 12, false}}) {
    SCOPED_TRACE(std::to_string(b.percent) + " " + std::to_string(b.time));
    EXPECT_EQ(RandomValidator::Passes(b.percent, b.time), b.passes);
  }
  const VersionValidator vge("vge", "20250101"), vl("vl", "20250101"), ve("ve", "20250101");
  struct Version {
    const VersionValidator& validator;
    const char* build;
    bool passes;
  };
  // "vge" includes its own build number while "vl" excludes it, so for 20250101 exactly one of the
  // two passes.
  for (const Version& v : {Version{vge, "20250101", true}, Version{vge, "20251231", true},
                           Version{vge, "20241231", false}, Version{vl, "20241231", true},
                           Version{vl, "20250101", false}, Version{ve, "20250101", true}}) {
    SCOPED_TRACE(v.build);
    EXPECT_EQ(v.validator.Passes(v.build), v.passes);
  }
  // Parse returns the base type; the cast reaches Passes(country), which takes the country as an
  // argument.
  auto onlyUs = std::dynamic_pointer_cast<const CountryCodeValidator>(StrategyValidator::Parse("cc:us|!ca"));
  auto notDe = std::dynamic_pointer_cast<const CountryCodeValidator>(StrategyValidator::Parse("cc:!de"));
  ASSERT_TRUE(onlyUs && notDe);
  struct Country {
    const CountryCodeValidator& validator;
    const char* country;
    bool passes;
  };
  // Once a list names an allowed country, others are refused: "fr" fails "us|!ca". A list of
  // exclusions alone lets the rest through, so "fr" passes "!de". Letter case is ignored on the
  // country given.
  for (const Country& c : {Country{*onlyUs, "US", true}, Country{*onlyUs, "ca", false},
                           Country{*onlyUs, "fr", false}, Country{*notDe, "fr", true},
                           Country{*notDe, "DE", false}}) {
    SCOPED_TRACE(c.country);
    EXPECT_EQ(c.validator.Passes(c.country), c.passes);
  }
}

TEST_F(MavoAnalyticsStrategyTest, AUserPropertyRuleIsAskedOnEveryEvent) {
  strategy.Apply(std::string(kHeader) + "vip_event,1,0,0,0,0,up:vip=true\nonce_event,1,0,0,0,0,r10\n");
  EXPECT_EQ(FlagsOf("vip_event"), -1);
  // No frame runs before the next lookup, so the new value has to be visible as soon as this call
  // returns. The table is not applied again either: the validator's answer must not be cached with
  // the rule.
  engine::Forget(hub.SetUserProperty("vip", "true"));
  EXPECT_EQ(FlagsOf("vip_event"), 1);
  engine::Forget(hub.SetUserProperty("vip", "false"));
  EXPECT_EQ(FlagsOf("vip_event"), -1);
  EXPECT_EQ(FlagsOf("once_event"), 1);
}

TEST_F(MavoAnalyticsStrategyTest, NamesAndPatternsAreBounded) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Letters, digits, "_" and "-" pass, up to 64 characters. Path separators, dots, escapes, spaces
  // and query marks are refused, and so is the empty name.
  for (const Case& c : {Case{"s1", true}, Case{"A_b-9", true}, Case{std::string(64, 'a'), true},
                        Case{std::string(65, 'a'), false}, Case{"", false}, Case{"../x", false},
                        Case{"a/b", false}, Case{"a%2Fb", false}, Case{"a b", false}, Case{"a?x=1", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MavoAnalyticsStrategy::IsValidName(c.name), c.valid);
  }
  // An overlong pattern and a malformed one throw the same type from the constructor, so a caller
  // needs one handler for both.
  EXPECT_THROW(RegexMatcher(std::string(RegexMatcher::MaxPatternLength + 1, 'a')), std::invalid_argument);
  EXPECT_THROW(RegexMatcher("(unclosed"), std::invalid_argument);
  // A pattern that backtracks without end answers no match instead of stalling the frame.
  RegexMatcher runaway("^(a+)+$");
  EXPECT_FALSE(runaway.Match(std::string(5000, 'a') + "b"));
}

TEST_F(MavoAnalyticsStrategyTest, RuleItemsCompareOnlyWithItems) {
  StrategyRuleItem a{"a", StrategyRule::Explicit(AnalyticsCapabilities(1))};
  StrategyRuleItem b{"b", StrategyRule::Explicit(AnalyticsCapabilities(2))};
  EXPECT_LT(a.CompareTo(std::any(b)), 0);
  EXPECT_TRUE(a < b);
  // The exception is caught by hand because the message is checked as well as the type.
  try {
    a.CompareTo(std::any(std::string("b")));
    FAIL() << "no exception";
  } catch (const StrategyRuleTypeException& e) {
    EXPECT_STREQ(e.what(), "StrategyRuleTypeException: Type mismatch: Expected a StrategyRuleItem.");
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
