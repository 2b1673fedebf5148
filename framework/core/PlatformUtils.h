#pragma once
// Device facts of the framework runtime that the game reads directly.
#include <string>

namespace mavo::sdk::framework {

class PlatformUtils {
 public:
  // The device's two-letter country code as the device reports it ("GB"), else the region of
  // the current locale; the empty text when neither is known.
  static std::string CountryCode();
  // Whether the device is a tablet, as the device agent answers.
  static bool IsTablet();
};

}  // namespace mavo::sdk::framework
