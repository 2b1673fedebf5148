#pragma once
// A device record against the one reported before: whether it changed.
#include <optional>

#include "framework/core/device/DeviceInfo.h"

namespace mavo::sdk::framework::utils::device {

class DeviceTrack {
 public:
  DeviceTrack(std::optional<device::DeviceInfo> newDevice, std::optional<device::DeviceInfo> oldDevice)
      : _newDevice(std::move(newDevice)), _oldDevice(std::move(oldDevice)) {}

  const std::optional<device::DeviceInfo>& DeviceInfo() const { return _newDevice; }
  // Both missing: no; one missing: yes; else unless all 22 properties are equal.
  bool IsChanged() const;
  // False when either is missing.
  static bool AreDeviceInfosEqual(const std::optional<device::DeviceInfo>& a,
                                  const std::optional<device::DeviceInfo>& b);

 private:
  std::optional<device::DeviceInfo> _newDevice;
  std::optional<device::DeviceInfo> _oldDevice;
};

}  // namespace mavo::sdk::framework::utils::device
