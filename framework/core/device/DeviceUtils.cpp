/*
 * Gathers device facts from PlatformUtils and the engine and joins them with the caller's
 * identifiers into one DeviceInfo. BuildAccountDeviceInfo does the work as a coroutine, moving to
 * the main thread before its first read; BuildDeviceInfo only fills in its arguments. The device
 * id, uid and Android id are masked in the log.
 */
#include "framework/core/device/DeviceUtils.h"

#include "engine/core/Async.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework::utils::device {
namespace {

constexpr const char* kTag = "Device";

std::string Masked(const std::string& text) { return StringExtensions::ToSecretString(text, 2); }

}  // namespace

bool DeviceUtils::IsTablet() {
  Log::D("Checking if device is a tablet", kTag);
  return PlatformUtils::IsTablet();
}

engine::Task<device::DeviceInfo> DeviceUtils::BuildAccountDeviceInfo(Text deviceId, Text pushToken, Text uid,
                                                                     Text appInstanceId, Text idfa, Text adId,
                                                                     Text gpsAdid, Text idfv, Text attributionId) {
  // The parameters are taken by value, so they live in the coroutine's frame and outlast this
  // switch.
  co_await engine::SwitchToMainThread{};
  Log::D("Building account device info", kTag);
  Log::D("Input - DeviceId: " + Masked(deviceId.value_or("")) + ", UID: " + Masked(uid.value_or("")), kTag);
  const auto& engineDevice = engine::DeviceInfo::Instance();
  const std::string identifier = engineDevice.AppIdentifier();
  const std::string version = engineDevice.AppVersion();
  Log::D("App Identifier: " + identifier + ", App Version: " + version, kTag);
  const std::string deviceName = PlatformUtils::DeviceName();
  const std::string brand = PlatformUtils::Brand();
  Log::D("Device Name: " + deviceName + ", Brand: " + brand, kTag);
  Log::D("Retrieving Android device information", kTag);
  std::string androidId = PlatformUtils::AndroidId();
  // deviceId is copied here and moved into the record further down, so this must stay ahead of the
  // constructor call.
  if (androidId.empty()) androidId = deviceId.value_or("");
  Log::D("Android ID: " + Masked(androidId), kTag);
  const std::string timezone = PlatformUtils::TimeZone();
  Log::D("Timezone: " + timezone, kTag);
  const std::string locale = PlatformUtils::Local(), country = PlatformUtils::CountryCode(),
                    language = PlatformUtils::Language();
  Log::D("Locale: " + locale + ", Device Country: " + country + ", Language: " + language, kTag);
  // Twenty arguments matched by position alone: deviceName fills the model slot, and pushToken
  // follows uid, the reverse of this function's own order.
  device::DeviceInfo info(identifier, version, brand, country, PlatformUtils::DeviceType(), language, locale,
                          deviceName, timezone, std::move(deviceId), std::string("FCM"), androidId, std::move(uid),
                          std::move(pushToken), std::move(appInstanceId), std::move(idfa), std::move(adId),
                          std::move(gpsAdid), std::move(idfv), std::move(attributionId));
  Log::D("Account device info built successfully", kTag);
  co_return info;
}

engine::Task<device::DeviceInfo> DeviceUtils::BuildDeviceInfo(Text deviceId) {
  // The empty strings are present values: "uid" and "deviceToken" appear in the JSON as "", while
  // the null identifiers are left out.
  return BuildAccountDeviceInfo(std::move(deviceId), std::string(), std::string(), std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace mavo::sdk::framework::utils::device
