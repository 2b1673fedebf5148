/*
 * Plain values with no behaviour beyond printing and comparison: a set of identifiers, and a
 * consent record pairing a region flag with a status per consent type.
 */
#pragma once
// The identifiers known so far, and the consent the transmitters are handed.
#include <map>
#include <optional>
#include <string>

namespace mavo::sdk::framework {

struct UserIdentification {
  std::string FirebaseAppInstanceId;
  std::optional<std::string> Idfa;
  std::optional<std::string> GpsAdId;
  std::optional<std::string> Idfv;
  std::optional<std::string> AppsflyerId;

  // An absent identifier prints as null and an empty one as nothing, so the two can be told apart.
  std::string ToString() const {
    auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("null"); };
    return "UserIdentification{firebaseAppInstanceId: " + FirebaseAppInstanceId + ", idfa: " + text(Idfa) +
           ", gpsAdId: " + text(GpsAdId) + ", idfv: " + text(Idfv) + ", appsflyerId: " + text(AppsflyerId) + "}";
  }
  bool operator==(const UserIdentification&) const = default;
};

enum class ConsentType { AdStorage = 0, AnalyticsStorage = 1, AdUserData = 2, AdPersonalization = 3 };
enum class ConsentStatus { Granted = 0, Denied = 1 };

struct ConsentData {
  bool IsEea = false;
  std::map<ConsentType, ConsentStatus> Consents;
  // Relies on the member defaults: flag false, no statuses recorded.
  static ConsentData NotEea() { return ConsentData{}; }
};

}  // namespace mavo::sdk::framework
