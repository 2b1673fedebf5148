#pragma once
// The consent service's values: the consent, geography, tracking and age-signals enumerations (stored
// and compared as integers), the age-signals answer and the summaries the logs and properties use.
#include <cstdint>
#include <optional>
#include <string>

namespace mavo::sdk::framework {

enum class UMPConsentStatus { NotAvailable = -100, Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class UMPConsentDebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
enum class TrackingAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Unknown = 4 };
enum class AgeSignalsStatus { Unknown = 0, Verified = 1, Supervised = 2, SupervisedApprovalPending = 3,
                              SupervisedApprovalDenied = 4, Declared = 5, Unsupported = 100 };
enum class AgeSignalsErrorCode { None = 0, ApiNotAvailable = -1, PlayStoreNotFound = -2, NetworkError = -3,
                                 PlayServicesNotFound = -4, CannotBindToService = -5, PlayStoreVersionOutdated = -6,
                                 PlayServicesVersionOutdated = -7, ClientTransientError = -8, AppNotOwned = -9,
                                 SdkVersionOutdated = -10, InternalError = -100, Unsupported = -1000 };

const char* TrackingAuthorizationStatusName(TrackingAuthorizationStatus status);
// The code's name; a number the store may answer outside the list reads as its digits.
std::string AgeSignalsErrorCodeName(AgeSignalsErrorCode code);

struct AgeSignalsResult {
  AgeSignalsStatus Status = AgeSignalsStatus::Unknown;
  std::optional<int> AgeLower;
  std::optional<int> AgeUpper;
  std::optional<std::string> InstallId;
  std::optional<int64_t> MostRecentApprovalDateUtc;  // ms since the Unix epoch
  AgeSignalsErrorCode ErrorCode = AgeSignalsErrorCode::None;
  std::optional<std::string> ErrorMessage;

  bool IsSuccess() const { return ErrorCode == AgeSignalsErrorCode::None; }
  bool IsUnsupported() const {
    return Status == AgeSignalsStatus::Unsupported || ErrorCode == AgeSignalsErrorCode::Unsupported;
  }
  static AgeSignalsResult Unsupported(std::string message);
  static AgeSignalsResult Failed(AgeSignalsErrorCode code, std::string message);
  bool operator==(const AgeSignalsResult&) const = default;
};

struct ConsentsHelper {
  static std::string ToAttSummary(TrackingAuthorizationStatus status);
  static std::string ToGdprStatusSummary(int status);
};

struct AgeSignalsHelper {
  static std::string ToSummary(AgeSignalsStatus status);
  // The store's user status: 0 verified, 1 supervised, 2 approval pending, 3 approval denied,
  // 4 unknown, 5 declared; none or anything else unknown.
  static AgeSignalsStatus ToAgeSignalsStatus(std::optional<int> raw);
};

}  // namespace mavo::sdk::framework
