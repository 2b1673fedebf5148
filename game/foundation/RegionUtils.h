#pragma once
// Whether the device stands in the European Economic Area (the ads set-up picks its
// privacy handling by it).
#include <set>
#include <string>
#include <string_view>

namespace game {

class RegionUtils {
 public:
  // Upper-case two-letter codes. Greece is listed both as "EL" (the Union's own code) and as
  // "GR" (the ISO code that devices report).
  static const std::set<std::string, std::less<>>& EeaCountryCodes();

  // The device's country code (PlatformUtils::CountryCode), upper-cased, is in the set; false
  // for an empty code.
  static bool IsEea();
  // The same test for a given code.
  static bool IsEea(std::string_view countryCode);
};

}  // namespace game
