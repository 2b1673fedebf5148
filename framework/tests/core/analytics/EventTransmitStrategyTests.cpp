/*
 * Checks which event names a transmit strategy accepts. A name is valid when a definition names it
 * or a priority rule's matcher fits, and a rule is then available for it; with neither list given,
 * the tested name is refused. Blank names and null matchers are rejected when defined.
 */
#include "framework/core/analytics/EventTransmitStrategy.h"

#include <gtest/gtest.h>

namespace mavo::sdk::framework {
namespace {

TEST(EventTransmitStrategy, MatchersAndRulesChooseTheEvents) {
  struct Case {
    const char* name;
    bool wildcard;
    bool valid;
  };
  const WildcardMatcher level("level_*");
  for (const Case& c : {Case{"level_start", true, true}, Case{"level_", true, true}, Case{"xlevel_start", false, true},
                        Case{"ad_show", false, true}, Case{"other", false, false}, Case{"", false, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(level.Match(c.name), c.wildcard);
    // The regex may match anywhere in a name, so "xlevel_start" is valid here although the
    // wildcard, tied to the start, refuses it.
    const auto strategy = EventTransmitStrategy::Create(
        std::vector<EventDefinition>{EventDefinition::Define("ad_show", EventRule::Default())},
        std::vector<PriorityEventRule>{PriorityEventRule::Define(std::make_shared<RegexMatcher>("level_"), EventRule::Default())});
    EXPECT_EQ(strategy.IsValidEvent(c.name), c.valid);
    EXPECT_EQ(strategy.GetRule(c.name).has_value(), c.valid);
  }
  EXPECT_TRUE(UniversalMatcher().Match("anything"));
  EXPECT_THROW(EventDefinition::Define("  ", EventRule::Default()), std::invalid_argument);
  EXPECT_THROW(PriorityEventRule::Define(nullptr, EventRule::Default()), std::invalid_argument);
  EXPECT_FALSE(EventTransmitStrategy::Create(std::nullopt, std::nullopt).IsValidEvent("x"));
}

}  // namespace
}  // namespace mavo::sdk::framework
