/*
 * Checks that a run's random numbers can be repeated from one seed. The seed is set directly,
 * through the device setting, or taken from the engine's clock when first asked for, and it then
 * holds until a reset. Named streams draw from it independently of each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"

using namespace engine;

namespace {

// The seed is process-wide state, so it is reset both before and after each test to keep one
// test's seed out of the next.
class RunSeedTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegistry::ResetAll(); }
  void TearDown() override { ResetRegistry::ResetAll(); }

  static std::vector<std::uint32_t> Draw(const char* stream, int count) {
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < count; ++i) numbers.push_back(Random::Next(stream));
    return numbers;
  }
};

TEST_F(RunSeedTest, OneSeedGivesTheSameStreamsAndEachStreamItsOwnSequence) {
  Random::SetRunSeed(42);
  const auto pictures = Draw("pictures", 5);
  const auto names = Draw("names", 5);
  const float effect = Random::Value();
  EXPECT_NE(pictures, names);

  // The same seed again: the same numbers, whichever stream is drawn first or more often.
  Random::SetRunSeed(42);
  // Ten times the earlier draws, taken first: if streams shared a position, pictures would now
  // differ.
  Draw("names", 50);
  EXPECT_EQ(Draw("pictures", 5), pictures);
  EXPECT_FLOAT_EQ(Random::Value(), effect);

  Random::SetRunSeed(43);
  EXPECT_NE(Draw("pictures", 5), pictures);
}

TEST_F(RunSeedTest, AnUnsetSeedIsTheClocksMillisecondStampAndIsLogged) {
  Engine engine;
  engine.GetClock().SetFixedUnixMs(1'720'000'123'456);  // 2024-07-03
  LogCapture log;
  // The low 32 bits of the stamp: 1720000123456 - 400 * 4294967296 = 2013205056. The second call
  // must return the same seed without logging it again.
  EXPECT_EQ(Random::RunSeed(), 2013205056u);
  EXPECT_EQ(Random::RunSeed(), 2013205056u);
  EXPECT_EQ(log.Count("random seed 2013205056 (--device seed=2013205056 repeats"), 1);

  // A reset forgets it: the next run of the tests draws its own.
  ResetRegistry::ResetAll();
  // One millisecond later gives a seed one higher, which proves it was drawn anew.
  engine.GetClock().Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(Random::RunSeed(), 2013205057u);
}

TEST_F(RunSeedTest, DeviceSeedSettingFixesTheSeed) {
  std::string error;
  ASSERT_TRUE(DeviceSettings::ApplyAssignment("seed=4294967295", &error)) << error;
  EXPECT_EQ(Random::RunSeed(), 4294967295u);
  // Below the range, one above it, trailing letters and no digits: each is refused and leaves the
  // earlier seed in force.
  for (const char* bad : {"seed=-1", "seed=4294967296", "seed=12ab", "seed="}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DeviceSettings::ApplyAssignment(bad, &error));
    EXPECT_NE(error.find("0 to 4294967295"), std::string::npos) << error;
    EXPECT_EQ(Random::RunSeed(), 4294967295u);
  }
}

}  // namespace
