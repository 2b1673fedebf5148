// [DeviceInfoLibrary] the device-info class as the framework's device facts read it: the eight
// parts from the engine's facts, the locale from the language and the country, and the time zone's
// name from the system (an unusable TZ is never passed on).
#include "platform/device/DeviceInfoLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/testing/ScopedEnv.h"
#include "platform/native/JavaObject.h"

namespace platform::device {
namespace {

std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '$') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

class DeviceInfoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }
  static void Set(const char* key, const char* value) { ASSERT_TRUE(engine::DeviceSettings::Apply(key, value)); }
  static std::string Answer() {
    return native::JavaObject::New(DeviceInfoLibrary::kClassName).Call<std::string>("getDeviceInfo");
  }
};

TEST_F(DeviceInfoLibraryTest, TheTextJoinsTheDevicesFactsInTheirOrder) {
  engine::ScopedEnv zone("TZ", "Europe/Lisbon");
  Set("brand", "Pixel");
  Set("model", "Pixel 8");
  Set("locale", "pt-BR");
  Set("country", "BR");
  Set("android-sdk", "33");
  Set("os-version", "14");
  EXPECT_EQ(Answer(), "Pixel$pt-BR$Pixel 8$33$Europe/Lisbon$pt_BR$BR$14");
  engine::DeviceInfo::Instance().SetCountry("");
  const auto parts = Parts(Answer());
  ASSERT_EQ(parts.size(), 8u);
  EXPECT_EQ(parts[5], "pt") << "without a country the locale is the language";
  EXPECT_EQ(parts[6], "");
}

TEST_F(DeviceInfoLibraryTest, TheZoneIsTheSystemsNameAndAnUnusableTzIsNotPassedOn) {
  const struct {
    const char* tz;
    const char* zone;  // null: whatever the system's own zone is, but not the TZ text
  } cases[] = {{"Asia/Tokyo", "Asia/Tokyo"}, {":America/Sao_Paulo", "America/Sao_Paulo"},
               {"Etc/GMT+3", "Etc/GMT+3"}, {"Bad Zone; rm -rf", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    engine::ScopedEnv zone("TZ", c.tz);
    const auto parts = Parts(DeviceInfoLibrary::DeviceInfoText());
    ASSERT_EQ(parts.size(), 8u);
    if (c.zone) {
      EXPECT_EQ(parts[4], c.zone);
    } else {
      EXPECT_FALSE(parts[4].empty());
      EXPECT_EQ(parts[4].find_first_of(" ;"), std::string::npos) << parts[4];
    }
  }
}

}  // namespace
}  // namespace platform::device
