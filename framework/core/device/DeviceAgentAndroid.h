#pragma once
// The device agent over the phone's Java side: the maker's device-info class for the facts,
// android.os.Build for the model, the secure settings for the Android id, the store services'
// advertising-id client, and two tablet tests (the smallest screen width of the activity's
// configuration, else the screen's diagonal). No fact raises: failures are logged and answer
// none, "", "Unknown" or not a tablet. Calls need a thread attached to the Java side.
#include <string>
#include <string_view>

#include "framework/core/device/IDeviceAgent.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {

class DeviceAgentAndroid final : public IDeviceAgent {
 public:
  static constexpr const char* TAG = "DeviceAgentAndroid";
  // The maker's device-info class.
  static constexpr const char* kDeviceInfoClass = "com.mavo.artifact.DeviceHelper";

  DeviceAgentAndroid();

  std::optional<MavoDeviceInfo> GetDeviceInfo() override;
  bool IsTablet() override;
  std::string GetAndroidAdvertiserId() override;
  std::string GetAndroidId() override;
  std::string GetDeviceName();

  // 16 hexadecimal digits, not all zeros, not the one id many early phones shared, not starting
  // with eight zeros.
  static bool IsValidAndroidId(std::string_view id);
  // Smallest width of at least 600 dp.
  static bool CheckTabletBySmallestScreenWidth();
  // A diagonal above 7 inches; a dpi of 0 or less counts as 160.
  static bool CheckTabletByScreenDiagonal();

 private:
  platform::native::JavaObject _androidObject;
};

}  // namespace mavo::sdk::framework
