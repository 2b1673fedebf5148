#pragma once
// The device record the framework sends to the maker's backend: the device's facts, the app, and
// the account's identifiers. Texts are optional: a missing one is null in comparisons and left out
// of the JSON form. The user UUID is derived from the uid when the record is made.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace mavo::sdk::framework::utils::device {

class DeviceInfo {
 public:
  using Text = std::optional<std::string>;

  DeviceInfo() = default;
  // Push notifications on; UserUuid from the uid.
  DeviceInfo(Text appIdentifier, Text appVersion, Text brand, Text deviceCountry, Text deviceType, Text language,
             Text locale, Text model, Text timezone, Text deviceId, Text pushType, Text androidId, Text uid,
             Text deviceToken, Text firebaseAppInstanceId, Text idfa, Text adId, Text gpsAdid, Text idfv,
             Text appsflyerId);

  Text AndroidId;
  Text AppIdentifier;
  Text AppVersion;
  Text Brand;
  Text DeviceCountry;
  Text DeviceId;
  Text DeviceType;
  Text Language;
  Text Locale;
  Text Model;
  bool PushNotificationEnable = true;
  Text PushType = std::string("FCM");
  Text Timezone;
  Text Uid;
  Text DeviceToken;
  Text FirebaseAppInstanceId;
  Text Idfa;
  Text AdId;
  Text GpsAdid;
  Text UserUuid;
  Text Idfv;
  Text AppsflyerId;

  // Both the push token and the uid are known.
  bool IsValid() const;
  // All 22 properties equal (null only to null).
  bool operator==(const DeviceInfo&) const = default;

  nlohmann::json ToJsonValue() const;
  std::string ToJson() const;
  // None when the text is no JSON object. Missing "pushNotificationEnable" is true, missing
  // "pushType" "FCM".
  static std::optional<DeviceInfo> FromJson(const std::string& json);
  static DeviceInfo FromJsonValue(const nlohmann::json& value);
  std::string ToString() const { return ToJson(); }
  // The request-header form: "appIdentifier=a.b;appVersion=1.0;deviceType=android;…;androidId=Z".
  std::string ToXDeviceInfo() const;
  // Info lines with the record under a title; identifiers masked, the push token left out.
  void DumpDevice(const std::string& title) const;
};

}  // namespace mavo::sdk::framework::utils::device
