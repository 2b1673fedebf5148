/*
 * Converts the device record to and from JSON, to the request-header text and to log lines. One
 * table of keys and member pointers drives both JSON directions, so they use the same names; the
 * push flag, being no text, is handled beside it. The header and log forms list their fields by
 * hand and show a missing text as empty. The full constructor derives UserUuid, while reading JSON
 * takes the stored one as it is.
 */
#include "framework/core/device/DeviceInfo.h"

#include <nlohmann/json.hpp>

#include "engine/storage/Json.h"
#include "framework/core/identifier/IdUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/runtime/JsonParser.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework::utils::device {
namespace {

// Every text property with its JSON key, in the record's order.
using Member = DeviceInfo::Text DeviceInfo::*;
struct TextKey {
  const char* key;
  Member member;
};
// A text property added to the record needs a row here, or it is neither written nor read although
// equality would compare it. Keys are matched exactly: after a rename, JSON written with the old
// key reads as if the property were missing.
constexpr TextKey kTextKeys[] = {
    {"androidId", &DeviceInfo::AndroidId},
    {"appIdentifier", &DeviceInfo::AppIdentifier},
    {"appVersion", &DeviceInfo::AppVersion},
    {"brand", &DeviceInfo::Brand},
    {"deviceCountry", &DeviceInfo::DeviceCountry},
    {"deviceId", &DeviceInfo::DeviceId},
    {"deviceType", &DeviceInfo::DeviceType},
    {"language", &DeviceInfo::Language},
    {"locale", &DeviceInfo::Locale},
    {"model", &DeviceInfo::Model},
    {"pushType", &DeviceInfo::PushType},
    {"timezone", &DeviceInfo::Timezone},
    {"uid", &DeviceInfo::Uid},
    {"deviceToken", &DeviceInfo::DeviceToken},
    {"firebaseAppInstanceId", &DeviceInfo::FirebaseAppInstanceId},
    {"idfa", &DeviceInfo::Idfa},
    {"adid", &DeviceInfo::AdId},
    {"gpsAdid", &DeviceInfo::GpsAdid},
    {"userUuid", &DeviceInfo::UserUuid},
    {"idfv", &DeviceInfo::Idfv},
    {"appsflyer_id", &DeviceInfo::AppsflyerId},
};

std::string Value(const DeviceInfo::Text& text) { return text.value_or(""); }
std::string Masked(const DeviceInfo::Text& text) { return StringExtensions::ToSecretString(Value(text), 2); }

}  // namespace

// Members are initialised in their declaration order, where Uid precedes UserUuid, so UserUuid
// must read the member; the uid parameter has been moved from by then. The arguments share one
// type, so two swapped at a call still compile. A missing uid is passed on as "".
DeviceInfo::DeviceInfo(Text appIdentifier, Text appVersion, Text brand, Text deviceCountry, Text deviceType,
                       Text language, Text locale, Text model, Text timezone, Text deviceId, Text pushType,
                       Text androidId, Text uid, Text deviceToken, Text firebaseAppInstanceId, Text idfa, Text adId,
                       Text gpsAdid, Text idfv, Text appsflyerId)
    : AndroidId(std::move(androidId)),
      AppIdentifier(std::move(appIdentifier)),
      AppVersion(std::move(appVersion)),
      Brand(std::move(brand)),
      DeviceCountry(std::move(deviceCountry)),
      DeviceId(std::move(deviceId)),
      DeviceType(std::move(deviceType)),
      Language(std::move(language)),
      Locale(std::move(locale)),
      Model(std::move(model)),
      PushType(std::move(pushType)),
      Timezone(std::move(timezone)),
      Uid(std::move(uid)),
      DeviceToken(std::move(deviceToken)),
      FirebaseAppInstanceId(std::move(firebaseAppInstanceId)),
      Idfa(std::move(idfa)),
      AdId(std::move(adId)),
      GpsAdid(std::move(gpsAdid)),
      UserUuid(IdUtils::BuildMavoUserUuid(Value(Uid))),
      Idfv(std::move(idfv)),
      AppsflyerId(std::move(appsflyerId)) {}

// Empty text counts as missing, so a record from BuildDeviceInfo, with "" for both, is not valid.
bool DeviceInfo::IsValid() const { return !Value(DeviceToken).empty() && !Value(Uid).empty(); }

nlohmann::json DeviceInfo::ToJsonValue() const {
  nlohmann::json json = nlohmann::json::object();
  for (const TextKey& entry : kTextKeys) {
    // A set but empty text is still written, as ""; only a missing one loses its key.
    if (const Text& text = this->*entry.member) json[entry.key] = *text;
  }
  json["pushNotificationEnable"] = PushNotificationEnable;
  return json;
}

std::string DeviceInfo::ToJson() const { return JsonParser::ToJson(ToJsonValue()); }

DeviceInfo DeviceInfo::FromJsonValue(const nlohmann::json& value) {
  DeviceInfo info;
  for (const TextKey& entry : kTextKeys) {
    auto found = value.find(entry.key);
    // A value of another type, such as null or a number, leaves the property at its default: none,
    // or "FCM" for the push type.
    if (found != value.end() && found->is_string()) info.*entry.member = found->get<std::string>();
  }
  if (!info.PushType) info.PushType = "FCM";
  auto push = value.find("pushNotificationEnable");
  // Only a real JSON false turns the flag off; a missing key or the text "false" leaves it on.
  info.PushNotificationEnable = push == value.end() || !push->is_boolean() || push->get<bool>();
  return info;
}

std::optional<DeviceInfo> DeviceInfo::FromJson(const std::string& json) {
  auto value = engine::ParsePlainJsonOrDiscarded(json);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return FromJsonValue(value);
}

std::string DeviceInfo::ToXDeviceInfo() const {
  // The locale goes out under "local", unlike the "locale" key of the JSON form.
  return "appIdentifier=" + Value(AppIdentifier) + ";appVersion=" + Value(AppVersion) +
         ";deviceType=" + Value(DeviceType) + ";deviceCountry=" + Value(DeviceCountry) + ";local=" + Value(Locale) +
         ";language=" + Value(Language) + ";timezone=" + Value(Timezone) + ";brand=" + Value(Brand) +
         ";model=" + Value(Model) + ";androidId=" + Value(AndroidId);
}

void DeviceInfo::DumpDevice(const std::string& title) const {
  const std::string rule(15, '=');
  Log::I(rule + " " + title + " " + rule);
  Log::I(" [androidId]: " + Masked(AndroidId));
  Log::I(" [appIdentifier]: " + Value(AppIdentifier));
  Log::I(" [appVersion]: " + Value(AppVersion));
  Log::I(" [brand]: " + Value(Brand));
  Log::I(" [deviceCountry]: " + Value(DeviceCountry));
  Log::I(" [deviceId]: " + Masked(DeviceId));
  Log::I(" [deviceType]: " + Value(DeviceType));
  Log::I(" [language]: " + Value(Language));
  Log::I(" [locale]: " + Value(Locale));
  Log::I(" [model]: " + Value(Model));
  Log::I(std::string(" [pushNotificationEnable]: ") + (PushNotificationEnable ? "True" : "False"));
  Log::I(" [pushType]: " + Value(PushType));
  Log::I(" [timezone]: " + Value(Timezone));
  Log::I(" [uid]: " + Masked(Uid));
  Log::I(" [userUuid]: " + Value(UserUuid));
  // Matches the title line's width for a title of five characters: 15 + 1 + 5 + 1 + 15 = 37.
  Log::I(std::string(37, '='));
}

}  // namespace mavo::sdk::framework::utils::device
