// The device record: its JSON and header forms, validity, change tracking and how it is built.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/device/DeviceInfo.h"
#include "framework/core/device/DeviceInfo.h"
#include "framework/core/device/DeviceTrack.h"
#include "framework/core/device/DeviceUtils.h"
#include "framework/core/identifier/IdUtils.h"
#include "framework/core/log/Log.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using utils::device::DeviceInfo;

// The arguments are positional, so their order matters. The three nullopt values leave their
// fields missing rather than empty, a difference that both the JSON form and the change tracking
// keep.
DeviceInfo Sample() {
  return DeviceInfo("a.b", "1.0", "X", "US", "android", "en", "USA", "Y", "-05:00:00", "dev-1", "FCM", "Z",
                    "user-ab", "token", "app-inst", std::nullopt, std::nullopt, "gps", std::nullopt, "af-1");
}

TEST(DeviceRecord, JsonKeysRoundTripAndMissingPushFieldsDefault) {
  const DeviceInfo info = Sample();
  const auto json = nlohmann::json::parse(info.ToJson());
  EXPECT_EQ(json["androidId"], "Z");
  EXPECT_FALSE(json.contains("adid")) << "a missing text is left out";
  EXPECT_EQ(json["appsflyer_id"], "af-1");
  EXPECT_EQ(json["gpsAdid"], "gps");
  // Worked out from the uid "user-ab": the part after the dash is "ab", whose character codes 61
  // and 62 stand at the end, with zeros filling the space behind the prefix 1b6eb1.
  EXPECT_EQ(json["userUuid"], "1b6eb100-0000-0000-0000-000000006162");
  // The sample passes no value for this field, so true is the record's own default.
  EXPECT_EQ(json["pushNotificationEnable"], true);
  EXPECT_EQ(DeviceInfo::FromJson(info.ToJson()), info);
  // A uid and a device token are all a record needs to be valid. The push fields absent from this
  // text take their defaults instead of making the parse fail.
  auto bare = DeviceInfo::FromJson(R"({"uid":"u","deviceToken":"t"})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->PushNotificationEnable);
  EXPECT_EQ(bare->PushType, "FCM");
  EXPECT_TRUE(bare->IsValid());
  // Well-formed JSON that is an array and not an object gives no record.
  EXPECT_FALSE(DeviceInfo::FromJson("[1]"));
}

TEST(DeviceRecord, HeaderFormAndValidity) {
  // The header has a fixed order of keys, joined by ";" with none at the end. Uid, device token
  // and advertising ids are not part of it. An empty record still writes every key, each with
  // nothing after the "=".
  EXPECT_EQ(Sample().ToXDeviceInfo(),
            "appIdentifier=a.b;appVersion=1.0;deviceType=android;deviceCountry=US;local=USA;language=en;"
            "timezone=-05:00:00;brand=X;model=Y;androidId=Z");
  EXPECT_EQ(DeviceInfo().ToXDeviceInfo(),
            "appIdentifier=;appVersion=;deviceType=;deviceCountry=;local=;language=;timezone=;brand=;model=;androidId=");
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"t", "u"}, {"", "u"}, {"t", ""}, {std::nullopt, "u"}};
  for (const auto& [token, uid] : cases) {
    DeviceInfo info;
    info.DeviceToken = token;
    info.Uid = uid;
    // The expected value spells out the rule: both texts must be present and not empty, with a
    // missing text counting the same as an empty one.
    EXPECT_EQ(info.IsValid(), token.value_or("") != "" && uid.value_or("") != "");
  }
}

// A record on one side only is a change, and none on either side is not. The last row pins the
// strict comparison of optional texts: an empty AdId differs from a missing one, so turning one
// into the other counts as a change.
TEST(DeviceRecord, ChangeTracking) {
  DeviceInfo pushChanged = Sample();
  pushChanged.PushType = "HMS";
  DeviceInfo nullAdId = Sample(), emptyAdId = Sample();
  emptyAdId.AdId = "";
  struct Case {
    std::optional<DeviceInfo> now, before;
    bool changed;
  };
  const Case cases[] = {{std::nullopt, std::nullopt, false}, {Sample(), std::nullopt, true},
                        {std::nullopt, Sample(), true},      {Sample(), Sample(), false},
                        {pushChanged, Sample(), true},       {emptyAdId, nullAdId, true}};
  for (const Case& c : cases) EXPECT_EQ(utils::device::DeviceTrack(c.now, c.before).IsChanged(), c.changed);
}

FRAMEWORK_TEST(DeviceUtils, BuildsTheRecordFromTheDeviceAndMasksIdentifiersInItsLog) {
  auto& device = engine::DeviceInfo::Instance();
  device.SetAppIdentifier("dev.app");
  device.SetAppVersion("2.3.4");
  device.SetDeviceModel("Pixel 8");
  device.SetCountry("DE");
  // This is no valid Android id, which forces the fallback to the device id checked below.
  device.SetAndroidId("not-valid");
  // The result is read straight away, with no frame run in between, so the build must not depend
  // on the engine's loop moving on.
  DeviceInfo info = DeviceUtils::BuildAccountDeviceInfo("device-123456", "push-token", "uid-98765432109876",
                                                        "inst", "idfa", "adid", "gps", "idfv", "af")
                        .Result();
  EXPECT_EQ(info.AppIdentifier, "dev.app");
  EXPECT_EQ(info.AppVersion, "2.3.4");
  EXPECT_EQ(info.Model, "Pixel 8");
  EXPECT_EQ(info.DeviceCountry, "DE");
  EXPECT_EQ(info.DeviceType, "android");
  EXPECT_EQ(info.AndroidId, "device-123456") << "no valid Android id: the device id";
  EXPECT_EQ(info.PushType, "FCM");
  EXPECT_EQ(info.DeviceToken, "push-token");
  EXPECT_EQ(info.AppsflyerId, "af");
  // The uid's last part, "98765432109876", has 14 characters, one more than the short form can
  // hold, so the name-based UUID of the whole uid is expected.
  EXPECT_EQ(info.UserUuid, IdUtils::MavoKeyUuid("uid-98765432109876"));
  // The search is for the complete values, so a shortened or masked form in the log still passes.
  for (const auto& record : Log::DumpRecords("Device")) {
    EXPECT_EQ(record.Message().find("device-123456"), std::string::npos) << record.Message();
    EXPECT_EQ(record.Message().find("uid-98765432109876"), std::string::npos) << record.Message();
    EXPECT_EQ(record.Message().find("push-token"), std::string::npos) << record.Message();
  }
  // With just a device id, uid and token are empty texts while the advertising id is missing
  // altogether. The empty pair is what makes the record invalid.
  DeviceInfo bare = DeviceUtils::BuildDeviceInfo("d").Result();
  EXPECT_EQ(bare.Uid, "");
  EXPECT_EQ(bare.DeviceToken, "");
  EXPECT_FALSE(bare.Idfa);
  EXPECT_FALSE(bare.IsValid());
}

}  // namespace
}  // namespace mavo::sdk::framework
