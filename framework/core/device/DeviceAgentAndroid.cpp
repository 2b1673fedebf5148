/*
 * Reads device facts through Java calls and the engine, and turns failures into plain fallback
 * answers. The constructor makes the helper object that GetDeviceInfo depends on; the other
 * queries work without it. Those needing an activity get it from PlatformUtils through
 * RequireActivity, whose exception lands in the caller's own catch. The queries catch
 * std::exception separately, so one failed fact does not cost the others.
 */
#include "framework/core/device/DeviceAgentAndroid.h"

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/device/PlatformUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::JavaClass;
using platform::native::JavaObject;

// Empty fields keep their place, because the caller reads by position: "a$$b" gives "a", "", "b",
// and an empty text gives one empty part.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

JavaObject RequireActivity() {
  JavaObject activity = PlatformUtils::Android::CurrentActivity();
  if (!activity) throw std::runtime_error("no current activity");
  return activity;
}

}  // namespace

DeviceAgentAndroid::DeviceAgentAndroid() {
  // A failure leaves the handle empty, which GetDeviceInfo answers with none, so construction
  // itself still succeeds.
  try {
    _androidObject = JavaObject::New(kDeviceInfoClass);
  } catch (const std::exception& e) {
    Log::E(e.what(), TAG);
  }
}

std::optional<MavoDeviceInfo> DeviceAgentAndroid::GetDeviceInfo() {
  if (!_androidObject) return std::nullopt;
  try {
    const std::string text = _androidObject.Call<std::string>("getDeviceInfo");
    if (text.empty()) return std::nullopt;
    const auto parts = SplitKeepingEmpty(text, '$');
    // Index 7 is the highest one read, so fewer than eight parts would run past the end; extra
    // parts are ignored. The part at index 3 is not used.
    if (parts.size() < 8) throw std::runtime_error("device info has " + std::to_string(parts.size()) + " parts, not 8");
    MavoDeviceInfo info;
    info.Brand = parts[0];
    info.Language = parts[1];
    info.Model = parts[2];
    info.TimeZone = parts[4];
    info.Local = parts[5];
    info.CountryCode = parts[6];
    info.OSVersion = parts[7];
    info.DeviceType = "android";
    // GetDeviceName handles its own failure by answering "Unknown", so the rest of the record
    // survives one.
    info.DeviceName = GetDeviceName();
    return info;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(TAG) + ": " + e.what());
    return std::nullopt;
  }
}

// The diagonal is measured only when the width test says no, including when that test failed.
bool DeviceAgentAndroid::IsTablet() { return CheckTabletBySmallestScreenWidth() || CheckTabletByScreenDiagonal(); }

bool DeviceAgentAndroid::CheckTabletBySmallestScreenWidth() {
  try {
    JavaObject configuration = RequireActivity().Call<JavaObject>("getResources").Call<JavaObject>("getConfiguration");
    if (!configuration) throw std::runtime_error("no configuration");
    return configuration.Get<int32_t>("smallestScreenWidthDp") >= 600;
  } catch (const std::exception& e) {
    Log::E(std::string("Error in CheckTabletBySmallestScreenWidth: ") + e.what(), TAG);
    return false;
  }
}

bool DeviceAgentAndroid::CheckTabletByScreenDiagonal() {
  try {
    const auto& device = engine::DeviceInfo::Instance();
    double dpi = device.Dpi();
    // The negated test also catches NaN, which would make the comparison below false for any
    // screen size.
    if (!(dpi > 0)) dpi = 160;
    // Pixels over dots per inch give inches: 1080 by 2400 at 400 dpi is 2.7 by 6.0, a diagonal of
    // about 6.6, no tablet; 1600 by 2560 at 320 is 5 by 8, about 9.4, a tablet.
    const double width = device.ScreenWidth() / dpi, height = device.ScreenHeight() / dpi;
    return std::sqrt(width * width + height * height) > 7.0;
  } catch (const std::exception& e) {
    Log::E(std::string("Error in CheckTabletByScreenDiagonal: ") + e.what(), TAG);
    return false;
  }
}

std::string DeviceAgentAndroid::GetAndroidAdvertiserId() {
  try {
    JavaObject info = JavaClass::Find("com.google.android.gms.ads.identifier.AdvertisingIdClient")
                          .CallStatic<JavaObject>("getAdvertisingIdInfo", RequireActivity());
    if (!info) throw std::runtime_error("no advertising id info");
    return info.Call<std::optional<std::string>>("getId").value_or("");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("获取 Android 广告 ID 失败: ") + e.what());
    return "";
  }
}

std::string DeviceAgentAndroid::GetAndroidId() {
  try {
    JavaObject resolver = RequireActivity().Call<JavaObject>("getContentResolver");
    const std::string id = JavaClass::Find("android.provider.Settings$Secure")
                               .CallStatic<std::optional<std::string>>("getString", resolver, std::string("android_id"))
                               .value_or("");
    // Validated before it is logged or returned, so a caller can take "" as the sign to fall back
    // to another id.
    const std::string result = IsValidAndroidId(id) ? id : "";
    Log::D("Android ID: " + StringExtensions::ToSecretString(result, 2), TAG);
    return result;
  } catch (const std::exception& e) {
    Log::E(std::string("Error retrieving Android device information: ") + e.what(), TAG);
    return "";
  }
}

std::string DeviceAgentAndroid::GetDeviceName() {
  try {
    const std::string model = JavaClass::Find("android.os.Build").GetStatic<std::optional<std::string>>("MODEL").value_or("");
    Log::D("Device Name: " + model, TAG);
    return model;
  } catch (const std::exception& e) {
    Log::E(std::string("Error retrieving Android device information: ") + e.what(), TAG);
    return "Unknown";
  }
}

bool DeviceAgentAndroid::IsValidAndroidId(std::string_view id) {
  if (id.size() != 16) return false;
  for (char c : id) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  // An id such as "000000001234abcd" passes the length and digit tests but is refused for its
  // first eight characters.
  return id != "0000000000000000" && id != "9774d56d682e549c" && id.substr(0, 8) != "00000000";
}

}  // namespace mavo::sdk::framework
