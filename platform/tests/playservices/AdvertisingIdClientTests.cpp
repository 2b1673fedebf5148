// [AdvertisingIdClient] the advertising id as the store services' client reports it: the device's
// id, tracking limited exactly for the zero id, and a null context refused as the client does.
#include "platform/playservices/AdvertisingIdClient.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "platform/native/JavaException.h"
#include "platform/tests/playservices/PlayServicesTest.h"

namespace platform::playservices {
namespace {

using native::JavaClass;
using native::JavaObject;
using testing::PlayServicesTest;

using AdvertisingIdClientTest = PlayServicesTest;

TEST_F(AdvertisingIdClientTest, TheInfoCarriesTheDevicesIdAndTheZeroIdLimitsTracking) {
  const struct {
    const char* id;
    bool limited;
  } cases[] = {{"38400000-8cf0-11bd-b23e-10b96e40000d", false}, {"00000000-0000-0000-0000-000000000000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(engine::DeviceSettings::Apply("ad-id", c.id));
    JavaObject info = JavaClass::Find(AdvertisingIdClient::kClassName).CallStatic<JavaObject>("getAdvertisingIdInfo", Activity());
    EXPECT_EQ(info.Call<std::string>("getId"), engine::DeviceInfo::Instance().AdvertisingId());
    EXPECT_EQ(info.Call<std::string>("getId"), c.id);
    EXPECT_EQ(info.Call<bool>("isLimitAdTrackingEnabled"), c.limited);
  }
  try {
    JavaClass::Find(AdvertisingIdClient::kClassName).CallStatic<JavaObject>("getAdvertisingIdInfo", JavaObject());
    FAIL() << "a null context is refused";
  } catch (const native::JavaException& e) {
    EXPECT_EQ(e.ClassName(), "java.lang.NullPointerException");
  }
}

}  // namespace
}  // namespace platform::playservices
