#pragma once
// Service header.
// The maker's device-info class on the Java side, "com.mavo.artifact.DeviceHelper": constructed
// without arguments, its getDeviceInfo() answers the device's facts in one text of eight parts
// joined by "$":
//
//   brand $ language $ model $ API level $ time zone $ locale $ country $ OS version
//   Pixel $ pt-BR $ Pixel 8 $ 33 $ Europe/Lisbon $ pt_BR $ BR $ 14
//
// from the engine's device facts: the language is the locale code as the engine has it (the
// game tells languages apart by region), the locale the language with the country, the time
// zone the system's zone name ("UTC" when none is set).
#include <string>

namespace platform::device {

class DeviceInfoLibrary {
 public:
  static constexpr const char* kClassName = "com.mavo.artifact.DeviceHelper";

  // Adds the class to the registry (it adds itself to JavaLibraries).
  static void Register();
  // The text getDeviceInfo answers now.
  static std::string DeviceInfoText();
};

}  // namespace platform::device
