#pragma once
// Whether the device's region is in the European Economic Area (the consent and privacy rules'
// region), from the device's country code.
#include <set>
#include <string>

namespace mavo::sdk::framework::utils::device {

class RegionUtils {
 public:
  // Greece is "EL", and "GB" is in the set.
  static const std::set<std::string>& EeaCountryCodes();
  static bool IsEea();
  static bool IsEea(std::string countryCode);
};

}  // namespace mavo::sdk::framework::utils::device

namespace mavo::sdk::framework {
using utils::device::RegionUtils;
}  // namespace mavo::sdk::framework
