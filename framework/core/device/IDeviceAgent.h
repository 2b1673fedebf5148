#pragma once
// Where PlatformUtils reads the device's own facts: the phone's device library and settings.
#include <optional>
#include <string>

#include "framework/core/device/MavoDeviceInfo.h"

namespace mavo::sdk::framework {

class IDeviceAgent {
 public:
  virtual ~IDeviceAgent() = default;
  // None when the device library is missing or answers nothing usable.
  virtual std::optional<MavoDeviceInfo> GetDeviceInfo() = 0;
  virtual bool IsTablet() = 0;
  // "" when there is none.
  virtual std::string GetAndroidAdvertiserId() = 0;
  // "" unless the device has a valid one.
  virtual std::string GetAndroidId() = 0;
};

}  // namespace mavo::sdk::framework
