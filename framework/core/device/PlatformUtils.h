#pragma once
// The device's facts for the framework and the game: what the phone's device library reports
// (read once through the device agent and cached), each with the engine's own fact in its place
// when the library reports nothing. A report that exists is used as it is, empty values included.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/device/IDeviceAgent.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {

class PlatformUtils {
 public:
  // The Android agent, made on first use.
  static std::shared_ptr<IDeviceAgent> DeviceAgent();
  // The cached report; asks the agent while there is none (a missing answer is asked again).
  static std::optional<MavoDeviceInfo> GetDeviceInfo();

  static std::string Brand();        // else the engine's device name
  static std::string Model();        // else the engine's device model
  static std::string Language();     // else ""
  static std::string TimeZone();     // else the local UTC offset, like "-05:00:00"
  static std::string Local();        // else the region's three-letter code ("USA")
  static std::string CountryCode();  // else the region's two-letter code ("US")
  static std::string DeviceType();   // "android", else the engine's device type
  static std::string DeviceName();   // else the engine's device name
  static std::string OSVersion();    // else the engine's OS version
  // OSVersion split at "."; none when it is empty.
  static std::optional<std::vector<std::string>> OSVersionInfoArray();

  static bool IsTablet();
  static std::string AndroidId();
  static std::string AndroidAdvertiserId();

  struct Android {
    // The engine player's current activity, read once and cached; null after a failure (logged
    // "CurrentActivity : …"), which the next call tries again.
    static platform::native::JavaObject CurrentActivity();
  };

  // The local UTC offset written as a duration: "01:00:00", "-05:30:00", "00:00:00".
  static std::string UtcOffsetText(long offsetSeconds);
  // Back to nothing read (tests; registered with the reset registry).
  static void Reset();
};

}  // namespace mavo::sdk::framework
