/*
 * Checks two facts drawn from the device: whether its country counts as part of the EEA, and
 * whether it has a network. The tests write the facts into the shared DeviceInfo instance and read
 * them back through the game's helpers, so the fixture resets that instance before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "framework/core/device/PlatformUtils.h"
#include "game/foundation/NetworkUtil.h"
#include "game/foundation/RegionUtils.h"

namespace game {
namespace {

class DeviceFactsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::DeviceInfo::Instance().Reset(); }
  void TearDown() override { engine::DeviceInfo::Instance().Reset(); }
};

TEST_F(DeviceFactsTest, EeaMembershipByCountryCode) {
  struct Case {
    // Case doesn't matter, but the whole code must match: GBR is not taken for GB.
    const char* code;
    bool inEea;
  } cases[] = {
      {"gb", true}, {"GB", true}, {"de", true}, {"NO", true}, {"Li", true},
      {"GR", true},  // what devices report for Greece
      {"EL", true},  // the Union's own code for it
      {"", false},   {"US", false}, {"CH", false}, {"TR", false}, {"GBR", false},
  };
  for (const Case& c : cases) EXPECT_EQ(RegionUtils::IsEea(c.code), c.inEea) << '"' << c.code << '"';
  // The list is longer than the number of member states, since it holds GB and two codes for
  // Greece.
  EXPECT_EQ(RegionUtils::EeaCountryCodes().size(), 32u);

  auto& device = engine::DeviceInfo::Instance();
  device.SetCountry("gr");
  EXPECT_TRUE(RegionUtils::IsEea());
  // Without the reset that follows, the cached "gr" would still answer here. An unknown country
  // counts as outside.
  device.SetCountry("");
  mavo::sdk::framework::PlatformUtils::Reset();  // the device's facts are read once per process
  EXPECT_FALSE(RegionUtils::IsEea());
}

TEST_F(DeviceFactsTest, NetworkIsAvailableWithAnyReachability) {
  auto& device = engine::DeviceInfo::Instance();
  device.SetInternetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(NetworkUtil::IsNetAvaliable());
  device.SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(NetworkUtil::IsNetAvaliable());
  device.SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(NetworkUtil::IsNetAvaliable());
}

}  // namespace
}  // namespace game
