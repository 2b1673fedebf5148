// [PersistentSettings] one setting object per key, restored from the last loaded bundle, with
// interceptors, stored writes and removal; [SettingData] what the base operations answer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/settings/PersistentSettings.h"
#include "framework/core/storage/PropertyKey.h"
#include "framework/tests/core/settings/SettingsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using storage::PropertyKey;
using testing::SettingsTest;

// Setting objects live for the process: each test registers keys of its own.
class PersistentSettingsTest : public SettingsTest {
 protected:
  // Takes the running test's name, which is unique within the fixture, so no two tests here share
  // a key. The key members below call it while the fixture is being built.
  std::string Suffix() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  const PropertyKey name = PropertyKey::Setting("test_name_" + Suffix(), "settings_test");
  const PropertyKey count = PropertyKey::Setting("test_count_" + Suffix(), "settings_test");
  const PropertyKey flag = PropertyKey::Setting("test_flag_" + Suffix(), "settings_test");
};

TEST_F(PersistentSettingsTest, OneObjectPerKeyAndAKeyKeepsItsValueType) {
  SettingStringData& first = PersistentSettings::String(name, "a");
  // The default of a later call is ignored, because the object made by the first call is handed
  // out again.
  EXPECT_EQ(&PersistentSettings::String(name, "other default"), &first);
  EXPECT_EQ(first.Get(), "a");
  EXPECT_EQ(PersistentSettings::Settings().count(name), 1u);
  // Asking for a known key with another value type throws instead of making a second object for
  // it.
  EXPECT_THROW(PersistentSettings::Bool(name, false), std::logic_error);
}

TEST_F(PersistentSettingsTest, ASettingMadeAfterALoadTakesItsValueAtOnce) {
  storage::PropertyBundle bundle;
  bundle.SetLong(count, 42);
  bundle.SetString(name, "loaded");
  SettingStringData& early = PersistentSettings::String(name, "default");
  std::vector<std::string> seen;
  // Subscribing delivers the current value at once, which is why "default" comes ahead of
  // "loaded".
  auto watch = early.Observe().Subscribe([&](const std::string& value) { seen.push_back(value); });
  PersistentSettings::UpdateLoadedBundle(bundle);
  EXPECT_EQ(seen, (std::vector<std::string>{"default", "loaded"}));
  // This setting is first made here, after the load, and still reads 42 because the last bundle is
  // kept.
  EXPECT_EQ(PersistentSettings::Long(count, 0).Get(), 42);
  EXPECT_TRUE(PersistentSettings::Bool(flag, true).Get()) << "a key the bundle lacks keeps its default";
  EXPECT_TRUE(PersistentSettings::LatestLoadedBundle().has_value());
  EXPECT_EQ(Stored(count), std::nullopt) << "loading writes nothing";
}

TEST_F(PersistentSettingsTest, InterceptorsFoldInOrderBeforeEveryValueIsPublished) {
  SettingLongData& setting = PersistentSettings::Long(count, 0);
  // Each interceptor takes the result of the one before: InitValue(2) gives (2 + 1) * 10 = 30 and
  // Set(4) gives (4 + 1) * 10 = 50. In the reverse order they would be 21 and 41.
  setting.BindInterceptors({[](int64_t v) { return v + 1; }, [](int64_t v) { return v * 10; }});
  setting.InitValue(2);
  EXPECT_EQ(setting.Get(), 30);
  EXPECT_EQ(Stored(count), std::nullopt) << "InitValue publishes only";
  setting.Set(4);
  EXPECT_EQ(setting.Get(), 50);
  // The store receives the folded 50, not the 4 that was passed in.
  EXPECT_EQ(Stored(count), "50");
  setting.Update(7);  // past the interceptors
  EXPECT_EQ(setting.Get(), 7);
}

TEST_F(PersistentSettingsTest, RemoveDeletesTheStoredValueAndKeepsPublishingIt) {
  SettingBoolData& setting = PersistentSettings::Bool(flag, true);
  setting.Set(false);
  EXPECT_EQ(Stored(flag), "0");
  // Remove clears only the stored value; the object goes on answering false until something
  // publishes again.
  setting.Remove();
  EXPECT_EQ(Stored(flag), std::nullopt);
  EXPECT_FALSE(setting.Get());
  PersistentSettings::UpdateLoadedBundle(storage::PropertyBundle{});
  EXPECT_TRUE(setting.Get()) << "the next load gives the default again";
}

TEST_F(PersistentSettingsTest, AProcessResetKeepsTheObjectsAndTheirObservers) {
  SettingStringData& setting = PersistentSettings::String(name, "default");
  std::vector<std::string> seen;
  auto watch = setting.Observe().Subscribe([&](const std::string& value) { seen.push_back(value); });
  setting.BindInterceptors({[](std::string v) { return v + "!"; }});
  setting.Set("x");
  // Between this reset and InitValue the observer receives "default" a second time, so it is still
  // subscribed. "y" then arrives without the "!", unlike "x" before it.
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(&PersistentSettings::String(name, "default"), &setting);
  EXPECT_FALSE(PersistentSettings::LatestLoadedBundle().has_value());
  setting.InitValue("y");
  EXPECT_EQ(seen, (std::vector<std::string>{"default", "x!", "default", "y"})) << "interceptors are gone too";
}

FRAMEWORK_TEST(SettingData, TheBaseKeepsNothing) {
  SettingData<int> base;
  base.Set(5);
  base.InitValue(6);
  // The base holds no value, so Get answers with the fallback it is given, not with 5 or 6.
  EXPECT_EQ(base.Get(9), 9);
  int seen = 0;
  auto watch = base.Observe().Subscribe([&](const int&) { ++seen; });
  // Unlike a persistent setting, the base delivers nothing on subscribing.
  EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace mavo::sdk::framework
