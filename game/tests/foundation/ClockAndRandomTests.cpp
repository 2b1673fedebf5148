/*
 * Pins the time and random helpers to known results. The time tests run on the engine's clock,
 * which the tests expect to stand at 2024-03-05 17:08:09 UTC, and move it or its zone by hand. The
 * calendar and week rules are checked on fixed dates without any clock. The random tests depend on
 * a seed that is taken at the first draw and kept in static state, so they reset it around each
 * case and compare whole sequences.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/GetRandomName.h"
#include "game/foundation/RandomUtil.h"
#include "game/foundation/TimeUtility.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::FromCivil(y, mo, d, h, mi, s); }

class TimeUtilityTest : public testing::FoundationTest {};

TEST_F(TimeUtilityTest, StampsAreUnixSecondsMovedByTheOffset) {
  const int now = 1709658489;  // 2024-03-05 17:08:09 UTC
  EXPECT_EQ(TimeUtility::GetCurrentTimeStamp(), now);
  EXPECT_EQ(TimeUtility::GetTimeStamp(At(1970, 1, 1)), 0);
  EXPECT_EQ(TimeUtility::GetCurrentTime().ToString(), "2024-03-05 17:08:09");

  // The offset is added to each stamp, not just to the current time: the epoch itself goes from 0
  // to 86400, and the current time moves to the next day while staying UTC.
  TimeUtility::CHEAT_TIME_OFFSET = TimeUtility::DAY_TO_SECOND;
  EXPECT_EQ(TimeUtility::GetCurrentTimeStamp(), now + 86400);
  EXPECT_EQ(TimeUtility::GetTimeStamp(At(1970, 1, 1)), 86400);
  EXPECT_EQ(TimeUtility::GetCurrentTime().ToString(), "2024-03-06 17:08:09");
  EXPECT_EQ(TimeUtility::GetCurrentTime().Kind(), DateTimeKind::Utc);
}

TEST_F(TimeUtilityTest, AStampIgnoresTheZoneOfItsDateTime) {
  engine.GetClock().SetLocalOffset(std::chrono::minutes(120));
  DateTime localMidnight = DateTime::FromCivil(2024, 3, 5, 0, 0, 0, DateTimeKind::Local);
  // The calendar fields are read as if they were UTC. 1709658489 less 17:08:09 (61689 s) is
  // 1709596800; converting from the +2 h zone would give 1709589600 instead.
  EXPECT_EQ(TimeUtility::GetTimeStamp(localMidnight), 1709596800);
  EXPECT_EQ(DateTime::Now().ToString(), "2024-03-05 19:08:09");
}

TEST(DateTime, CalendarFields) {
  DateTime leap = At(2024, 2, 29, 23, 59, 58);
  EXPECT_EQ(leap.Year(), 2024);
  // 31 days of January plus 29 make day 60, and two seconds later the date rolls over to 1 March.
  EXPECT_EQ(leap.DayOfYear(), 60);
  // Days count from Sunday as 0, so Thursday is 4 and the Monday of 0001-01-01 is 1.
  EXPECT_EQ(leap.DayOfWeek(), 4);  // a Thursday
  EXPECT_EQ(leap.AddSeconds(2).ToString(), "2024-03-01 00:00:00");
  EXPECT_EQ(DateTime::MinValue().ToString(), "0001-01-01 00:00:00");
  EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);
  EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
}

TEST(ExtensionFounction, DayAndWeekComparisons) {
  struct Case {
    DateTime a, b;
    bool sameDay, sameWeek;
  };
  // Weeks run from Sunday to Saturday. In the last row both dates are day 64 of their year
  // (31+28+5 and 31+29+4), so a comparison of the day number alone would wrongly match.
  const std::vector<Case> cases = {
      {At(2024, 3, 9, 23, 59), At(2024, 3, 10, 0, 1), false, false},  // Saturday, following Sunday
      {At(2024, 3, 10, 0, 1), At(2024, 3, 16, 23, 59), false, true},  // Sunday, following Saturday
      {At(2024, 3, 6), At(2024, 3, 13), false, false},                // Wednesdays seven days apart
      {At(2024, 12, 31), At(2025, 1, 1), false, true},                // across the year in one week
      {At(2024, 3, 5, 0, 1), At(2024, 3, 5, 23, 59), true, true},
      {At(2023, 3, 5), At(2024, 3, 4), false, false},                 // same day of the year, other year
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtensionFounction::SameDay(c.a, c.b), c.sameDay) << c.a.ToString() << " / " << c.b.ToString();
    EXPECT_EQ(ExtensionFounction::SameWeek(c.a, c.b), c.sameWeek) << c.a.ToString() << " / " << c.b.ToString();
  }
}

// The generator and its seed are static and outlive a test, hence the reset on both sides.
class RandomUtilTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    RandomUtil::Reset();
  }
  void TearDown() override {
    RandomUtil::Reset();
    FoundationTest::TearDown();
  }
};

TEST_F(RandomUtilTest, RangesAndSeeding) {
  // The upper bound is exclusive, so (5, 6) can only give 5 and (-2, 3) gives -2 to 2. An empty
  // range returns its lower bound instead of failing.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(RandomUtil::NextInt(1), 0);
    EXPECT_EQ(RandomUtil::NextInt(5, 6), 5);
    EXPECT_EQ(RandomUtil::NextInt(0), 0);
    EXPECT_EQ(RandomUtil::NextInt(3, 3), 3);
    int value = RandomUtil::NextInt(-2, 3);
    EXPECT_GE(value, -2);
    EXPECT_LT(value, 3);
  }
  // Seeded once with the run's seed: the low 32 bits of the millisecond stamp, as none was set.
  const std::int64_t ms = engine.GetClock().UtcNowMs();
  // The clock has not moved since the first draw, so the stamp read here is the one used as seed.
  // Going through uint32 keeps the low 32 bits, and the seed may come out negative.
  EXPECT_EQ(RandomUtil::Seed(), static_cast<std::int32_t>(static_cast<std::uint32_t>(ms)));
  RandomUtil::Reset();
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(RandomUtil::NextInt(1000));
  engine.GetClock().Advance(std::chrono::milliseconds(5));  // no re-seeding while the process lives
  std::vector<int> more;
  for (int i = 0; i < 5; ++i) more.push_back(RandomUtil::NextInt(1000));
  RandomUtil::Reset();
  // The clock goes back before the next draw, because the seed is taken at that draw and not in
  // Reset. Ten draws in a row must then equal the two runs of five; a re-seed at the clock change
  // would have broken the second five.
  engine.GetClock().Advance(std::chrono::milliseconds(-5));
  std::vector<int> again;
  for (int i = 0; i < 10; ++i) again.push_back(RandomUtil::NextInt(1000));
  first.insert(first.end(), more.begin(), more.end());
  EXPECT_EQ(again, first);

  // A seed set for the run (--device seed=N) is the seed.
  engine::Random::SetRunSeed(99);
  RandomUtil::Reset();
  // One draw is needed for the new seed to be taken up.
  RandomUtil::NextInt(10);
  EXPECT_EQ(RandomUtil::Seed(), 99);
}

TEST(GetRandomName, LettersAndDigitsOfTheAskedLength) {
  // Zero and negative lengths give an empty name.
  for (int length : {0, -3, 1, 8, 40}) {
    std::string name = GetRandomName::Create(length);
    EXPECT_EQ(name.size(), static_cast<std::size_t>(std::max(length, 0)));
    // The cast is needed because isalnum is undefined for negative char values.
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
  }
  EXPECT_NE(GetRandomName::Create(16), GetRandomName::Create(16));
  // The run's seed decides the names.
  engine::Random::SetRunSeed(7);
  const std::string name = GetRandomName::Create(16);
  engine::Random::SetRunSeed(7);
  EXPECT_EQ(GetRandomName::Create(16), name);
  // This test has no fixture to clean up after it, so it drops the run seed itself.
  engine::ResetRegistry::ResetAll();
}

}  // namespace
}  // namespace game
