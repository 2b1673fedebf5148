#pragma once
// Service header.
// The store's age-signals library on the Java side ("com.google.android.play.agesignals"): the
// request and its builder, the manager factory, the manager's "checkAgeSignals" answering a task
// (PlayTask) with a result ("userStatus", "ageLower", "ageUpper", "installId",
// "mostRecentApprovalDate") or an "AgeSignalsException" ("getErrorCode", "getMessage").
// The answer is a device setting: --device play-age-signals=unsupported (the default: no age-signals
// service, the factory fails), verified, supervised:LOW-HIGH (a supervised install of that age
// range, with an install id and an approval date) or error:CODE (a failure with that code).
#include <string_view>

namespace platform::playservices {

class AgeSignalsLibrary {
 public:
  static constexpr const char* kPackage = "com.google.android.play.agesignals.";
  static void Register();
  // One answer in the setting's form; false (nothing changed) when it does not parse.
  static bool SetAnswer(std::string_view setting);
  static void Reset();
};

}  // namespace platform::playservices
