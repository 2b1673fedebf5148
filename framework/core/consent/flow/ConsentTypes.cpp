/*
 * Turns the consent values into text for logs and properties, builds the two kinds of unsuccessful
 * age signals answer, and maps the store's raw user status to the enumeration. The functions keep
 * no state. Numbers outside the known lists are accepted throughout and read as unknown, or as
 * their digits in the case of error codes.
 */
#include "framework/core/consent/flow/ConsentTypes.h"

namespace mavo::sdk::framework {

const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined: return "NotDetermined";
    case TrackingAuthorizationStatus::Restricted: return "Restricted";
    case TrackingAuthorizationStatus::Denied: return "Denied";
    case TrackingAuthorizationStatus::Authorized: return "Authorized";
    // Leaves the switch and shares the return below with numbers outside the enumeration.
    case TrackingAuthorizationStatus::Unknown: break;
  }
  return "Unknown";
}

std::string AgeSignalsErrorCodeName(AgeSignalsErrorCode code) {
  switch (code) {
    case AgeSignalsErrorCode::None: return "None";
    case AgeSignalsErrorCode::ApiNotAvailable: return "ApiNotAvailable";
    case AgeSignalsErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case AgeSignalsErrorCode::NetworkError: return "NetworkError";
    case AgeSignalsErrorCode::PlayServicesNotFound: return "PlayServicesNotFound";
    case AgeSignalsErrorCode::CannotBindToService: return "CannotBindToService";
    case AgeSignalsErrorCode::PlayStoreVersionOutdated: return "PlayStoreVersionOutdated";
    case AgeSignalsErrorCode::PlayServicesVersionOutdated: return "PlayServicesVersionOutdated";
    case AgeSignalsErrorCode::ClientTransientError: return "ClientTransientError";
    case AgeSignalsErrorCode::AppNotOwned: return "AppNotOwned";
    case AgeSignalsErrorCode::SdkVersionOutdated: return "SdkVersionOutdated";
    case AgeSignalsErrorCode::InternalError: return "InternalError";
    case AgeSignalsErrorCode::Unsupported: return "Unsupported";
  }
  // A code without a name keeps its number in the log: -42 gives "-42".
  return std::to_string(static_cast<int>(code));
}

// Sets both the status and the error code, so IsUnsupported() is true and IsSuccess() is false.
AgeSignalsResult AgeSignalsResult::Unsupported(std::string message) {
  AgeSignalsResult result;
  result.Status = AgeSignalsStatus::Unsupported;
  result.ErrorCode = AgeSignalsErrorCode::Unsupported;
  result.ErrorMessage = std::move(message);
  return result;
}

// The status stays at its default, Unknown, and only the code marks the failure: with
// NetworkError, IsSuccess() and IsUnsupported() are both false. Passing None would make the result
// count as a success.
AgeSignalsResult AgeSignalsResult::Failed(AgeSignalsErrorCode code, std::string message) {
  AgeSignalsResult result;
  result.ErrorCode = code;
  result.ErrorMessage = std::move(message);
  return result;
}

// Same cases as TrackingAuthorizationStatusName, but with a small first letter, so the two texts
// are not interchangeable in comparisons.
std::string ConsentsHelper::ToAttSummary(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined: return "notDetermined";
    case TrackingAuthorizationStatus::Restricted: return "restricted";
    case TrackingAuthorizationStatus::Denied: return "denied";
    case TrackingAuthorizationStatus::Authorized: return "authorized";
    default: return "unknown";
  }
}

// Takes the plain integer that the GDPR request yields. The cases must stay equal to the values of
// UMPConsentStatus: 3 gives "obtained", while 0 and an unlisted 7 both give "unknown".
std::string ConsentsHelper::ToGdprStatusSummary(int status) {
  switch (status) {
    case -100: return "notAvailable";
    case 1: return "notRequired";
    case 2: return "required";
    case 3: return "obtained";
    default: return "unknown";
  }
}

std::string AgeSignalsHelper::ToSummary(AgeSignalsStatus status) {
  switch (status) {
    case AgeSignalsStatus::Verified: return "verified";
    case AgeSignalsStatus::Supervised: return "supervised";
    case AgeSignalsStatus::SupervisedApprovalPending: return "supervisedApprovalPending";
    case AgeSignalsStatus::SupervisedApprovalDenied: return "supervisedApprovalDenied";
    case AgeSignalsStatus::Declared: return "declared";
    case AgeSignalsStatus::Unsupported: return "unsupported";
    default: return "unknown";
  }
}

// The raw numbers are not the enumeration's own, so a cast would be wrong: raw 0 is Verified,
// whose value is 1, and raw 3 is SupervisedApprovalDenied, whose value is 4. Only Declared is 5 on
// both sides. Raw 4 has no case and falls to Unknown like any unlisted number.
AgeSignalsStatus AgeSignalsHelper::ToAgeSignalsStatus(std::optional<int> raw) {
  if (!raw) return AgeSignalsStatus::Unknown;
  switch (*raw) {
    case 0: return AgeSignalsStatus::Verified;
    case 1: return AgeSignalsStatus::Supervised;
    case 2: return AgeSignalsStatus::SupervisedApprovalPending;
    case 3: return AgeSignalsStatus::SupervisedApprovalDenied;
    case 5: return AgeSignalsStatus::Declared;
    default: return AgeSignalsStatus::Unknown;
  }
}

}  // namespace mavo::sdk::framework
