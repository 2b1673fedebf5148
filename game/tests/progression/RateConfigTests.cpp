// [Records] the rating rule read from its remote text.
#include <gtest/gtest.h>

#include <string>

#include "game/progression/RateConfig.h"

namespace game {
namespace {

// Checks that the rating rule is read field by field from JSON, with a default for whatever cannot
// be read.
TEST(RateConfigTest, TheRatingRuleReadsItsNumbersAndKeepsDefaultsForTheRest) {
  struct Case {
    const char* text;
    int gapDays, lastPopGapDays, finishGames;
  };
  // In the last row gap_days is taken as 2, the missing last_pop_gap_days stays 7, and the text in
  // finish_games leaves 4, so one bad field does not discard the good ones.
  const Case cases[] = {
      {"", 1, 7, 4},
      {"not json", 1, 7, 4},
      {R"({"gap_days": 3, "last_pop_gap_days": 10, "finish_games": 12})", 3, 10, 12},
      {R"({"gap_days": 2, "finish_games": "many"})", 2, 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RateConfig config = RateConfig::Parse(c.text);
    EXPECT_EQ(config.gap_days, c.gapDays);
    EXPECT_EQ(config.last_pop_gap_days, c.lastPopGapDays);
    EXPECT_EQ(config.finish_games, c.finishGames);
  }
  EXPECT_EQ(RateConfig(2, 5, 9).ToString(), "gap_days:2, last_pop_gap_days:5, finish_games:9");
  // Three different numbers make sure that swapped fields would be noticed on the way through
  // JSON.
  const RateConfig back = RateConfig::Parse(RateConfig(2, 5, 9).ToJsonText());
  EXPECT_EQ(back.ToString(), "gap_days:2, last_pop_gap_days:5, finish_games:9");
}

}  // namespace
}  // namespace game
