#pragma once
// Builds the device record from the device's facts (PlatformUtils), the app and the caller's
// identifiers; continues on the main thread, where the engine's facts are read.
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "framework/core/device/DeviceInfo.h"
#include "framework/core/device/DeviceTrack.h"

namespace mavo::sdk::framework::utils::device {

class DeviceUtils {
 public:
  using Text = device::DeviceInfo::Text;

  static bool IsTablet();
  // The Android id is PlatformUtils::AndroidId, or the device id when that is empty; the push type
  // "FCM". A failure fails the task.
  static engine::Task<device::DeviceInfo> BuildAccountDeviceInfo(Text deviceId, Text pushToken, Text uid,
                                                                 Text appInstanceId, Text idfa, Text adId,
                                                                 Text gpsAdid, Text idfv, Text attributionId);
  // With "" as push token and uid and no other identifiers.
  static engine::Task<device::DeviceInfo> BuildDeviceInfo(Text deviceId);
};

}  // namespace mavo::sdk::framework::utils::device

namespace mavo::sdk::framework {
using utils::device::DeviceTrack;
using utils::device::DeviceUtils;
}  // namespace mavo::sdk::framework
