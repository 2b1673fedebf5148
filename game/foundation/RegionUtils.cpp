/*
 * Tests whether a country code is in a fixed set; the form without arguments passes on the
 * device's code, so both share one normalisation.
 */
#include "game/foundation/RegionUtils.h"

#include <cctype>

#include "framework/core/device/PlatformUtils.h"

namespace game {

const std::set<std::string, std::less<>>& RegionUtils::EeaCountryCodes() {
  static const std::set<std::string, std::less<>> codes = {
      "BE", "BG", "CZ", "DK", "CY", "LV", "LT", "LU", "ES", "FR", "HR", "IT", "PL", "PT", "RO", "SI",
      "HU", "MT", "NL", "AT", "IS", "LI", "NO", "SK", "FI", "SE", "DE", "EE", "IE", "EL", "GR", "GB"};
  return codes;
}

bool RegionUtils::IsEea() { return IsEea(mavo::sdk::framework::PlatformUtils::CountryCode()); }

bool RegionUtils::IsEea(std::string_view countryCode) {
  if (countryCode.empty()) return false;
  std::string upper(countryCode);
  // std::toupper needs a value in the range of unsigned char, hence the inner cast; "de" becomes
  // "DE".
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return EeaCountryCodes().contains(upper);
}

}  // namespace game
