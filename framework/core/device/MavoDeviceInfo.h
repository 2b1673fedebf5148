#pragma once
// The device facts as the phone's device library reports them, read once and cached by
// PlatformUtils.
#include <string>

namespace mavo::sdk::framework {

struct MavoDeviceInfo {
  std::string Brand;
  std::string Language;
  std::string Model;
  std::string TimeZone;
  std::string Local;
  std::string CountryCode;
  std::string DeviceName = "Unknown";
  std::string DeviceType = "Unknown";
  std::string OSVersion = "Unknown";
  bool operator==(const MavoDeviceInfo&) const = default;
};

}  // namespace mavo::sdk::framework
