/*
 * Decides whether a device record differs from the previous one, settling missing records before
 * comparing contents.
 */
#include "framework/core/device/DeviceTrack.h"

namespace mavo::sdk::framework::utils::device {

bool DeviceTrack::IsChanged() const {
  // Needed because AreDeviceInfosEqual answers false even for two missing records.
  if (!_newDevice && !_oldDevice) return false;
  if (!_newDevice || !_oldDevice) return true;
  return !AreDeviceInfosEqual(_newDevice, _oldDevice);
}

bool DeviceTrack::AreDeviceInfosEqual(const std::optional<device::DeviceInfo>& a,
                                      const std::optional<device::DeviceInfo>& b) {
  return a && b && *a == *b;
}

}  // namespace mavo::sdk::framework::utils::device
