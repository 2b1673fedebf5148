#pragma once
// Service header.
// The store's in-app review library on the Java side ("com.google.android.play.core.review"):
// ReviewManagerFactory.create(activity) gives a ReviewManager; requestReviewFlow() answers a task
// (PlayTask) with a ReviewInfo, launchReviewFlow(activity, info) shows the review sheet over the
// game (five stars, "Submit", "Not now") and finishes its task when the sheet closes, however the
// player closed it, as the store does. Failures are a "ReviewException" with "getErrorCode".
// Device setting: --device play-review=info-error:CODE (requestReviewFlow fails) or
// launch-error:CODE (launchReviewFlow fails); "ok" (the default) shows the sheet.
#include <string_view>

namespace platform::playservices {

class ReviewLibrary {
 public:
  static constexpr const char* kPackage = "com.google.android.play.core.review.";
  // The sheet's root object.
  static constexpr const char* kSheetName = "StoreReviewSheet";

  static void Register();
  static bool SetAnswer(std::string_view setting);

  // --- the sheet, as its buttons give it ---
  static bool SheetShowing();
  static void ChooseStars(int stars);
  static void Submit();
  static void NotNow();
  // The stars of the last review submitted in this process, 0 when none.
  static int LastSubmittedStars();
  static void Reset();
};

}  // namespace platform::playservices
