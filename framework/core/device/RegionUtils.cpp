/*
 * Decides membership by looking up an upper-cased country code in one fixed set, built on the
 * first call and shared afterwards; the form without arguments takes its code from PlatformUtils.
 */
#include "framework/core/device/RegionUtils.h"

#include "framework/core/device/PlatformUtils.h"

namespace mavo::sdk::framework::utils::device {

const std::set<std::string>& RegionUtils::EeaCountryCodes() {
  static const std::set<std::string> codes{"BE", "BG", "CZ", "DK", "CY", "LV", "LT", "LU", "ES", "FR", "HR",
                                           "IT", "PL", "PT", "RO", "SI", "HU", "MT", "NL", "AT", "IS", "LI",
                                           "NO", "SK", "FI", "SE", "DE", "EE", "IE", "EL", "GB"};
  return codes;
}

bool RegionUtils::IsEea() { return IsEea(PlatformUtils::CountryCode()); }

bool RegionUtils::IsEea(std::string countryCode) {
  // An unknown region counts as outside.
  if (countryCode.empty()) return false;
  // Changes ASCII letters only, whatever the locale: "de" finds "DE", while "DEU" matches nothing.
  for (char& c : countryCode) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return EeaCountryCodes().count(countryCode) > 0;
}

}  // namespace mavo::sdk::framework::utils::device
