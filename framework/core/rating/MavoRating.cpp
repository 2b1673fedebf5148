/*
 * Drives the Play review flow through Java calls as two chained tasks: ShowRating requests the
 * review information, and the success listener of that request launches the review with it. The
 * handled outcomes meet in OnGoogleRatingResult, which clears the in-progress flag so that the
 * next request can start. The flag lives in a single instance held by Slot(), created on demand
 * and dropped by Reset.
 */
#include "framework/core/rating/MavoRating.h"

#include <exception>
#include <string>

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::JavaClass;
using platform::native::JavaObject;

constexpr const char* kFactory = "com.google.android.play.core.review.ReviewManagerFactory";

// The holder is built on first use, which makes it usable during static initialisation, whatever
// order the source files are initialised in.
std::unique_ptr<MavoRating>& Slot() {
  static std::unique_ptr<MavoRating> rating;
  return rating;
}

// Only the side effect matters: initialising this constant registers Reset before main code runs,
// and nothing reads the value.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { MavoRating::Reset(); });

// The store's review error codes by name.
std::string ReviewErrorName(int code) {
  switch (code) {
    case 0: return "NO_ERROR";
    case -1: return "PLAY_STORE_NOT_FOUND";
    case -2: return "INVALID_REQUEST";
    case -100: return "INTERNAL_ERROR";
  }
  // A code outside the table is written as its digits, so -7 gives "-7".
  return std::to_string(code);
}

// Gives -100, shown as INTERNAL_ERROR, when there is no exception object or its code can't be
// read. Nothing escapes from here, so a failure listener gets past its log line to the call that
// clears the flag.
int ErrorCodeOf(const JavaObject& exception) {
  try {
    return exception ? exception.Call<int32_t>("getErrorCode") : -100;
  } catch (...) {
    return -100;
  }
}

// Listens to one store task: `done` gets the result (success) or the exception (failure).
class Listener : public platform::native::JavaProxy {
 public:
  // The method name has to match the callback of the Java interface, because the handler is
  // registered under that text.
  Listener(const char* interfaceName, const char* method, std::function<void(JavaObject)> done)
      : JavaProxy(interfaceName) {
    Implement(method, [done = std::move(done)](JavaObject value) { done(std::move(value)); });
  }
};

// Attaches one listener per outcome. A Play task completes either with success or with failure, so
// one of the two callbacks runs for a task.
void Listen(const JavaObject& task, std::function<void(JavaObject)> onSuccess, std::function<void(JavaObject)> onFailure) {
  task.Call<JavaObject>("addOnSuccessListener",
                        JavaObject::ForProxy(std::make_shared<Listener>("com.google.android.gms.tasks.OnSuccessListener",
                                                                        "onSuccess", std::move(onSuccess))));
  task.Call<JavaObject>("addOnFailureListener",
                        JavaObject::ForProxy(std::make_shared<Listener>("com.google.android.gms.tasks.OnFailureListener",
                                                                        "onFailure", std::move(onFailure))));
}

}  // namespace

MavoRating& MavoRating::Instance() {
  if (!Slot()) Slot() = std::make_unique<MavoRating>();
  return *Slot();
}

void MavoRating::Reset() { Slot().reset(); }

void MavoRating::OnGoogleRatingResult(bool success) {
  Log::D(std::string("Google Review flow ends, result: ") + (success ? "True" : "False"));
  // Looks the instance up again instead of holding a reference, so a callback arriving after Reset
  // writes to a live object.
  Instance()._isOnRating = false;
}

void MavoRating::ShowRating() {
  MavoRating& self = Instance();
  if (self._isOnRating) return;
  // Set before the first Java call, so a second ShowRating returns early until a result clears it.
  self._isOnRating = true;
  try {
    JavaObject activity = JavaClass::Find(platform::native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
    JavaObject manager = JavaClass::Find(kFactory).CallStatic<JavaObject>("create", activity);
    JavaObject request = manager.Call<JavaObject>("requestReviewFlow");
    // The listener runs after ShowRating has returned, so the lambda captures its own manager and
    // activity handles.
    Listen(
        request,
        [manager, activity](JavaObject info) mutable {
          // The outer try no longer covers this code when the callback runs. Without its own
          // catch, a failed launch call would leave the flag set and block later requests.
          try {
            JavaObject launch = manager.Call<JavaObject>("launchReviewFlow", activity, info);
            // The client is dropped once the launch has completed.
            Listen(
                launch, [manager](JavaObject) mutable { manager.Release(); OnGoogleRatingResult(true); },
                [manager](JavaObject error) mutable {
                  Log::D("LaunchReview Error: " + ReviewErrorName(ErrorCodeOf(error)));
                  manager.Release();
                  OnGoogleRatingResult(false);
                });
          } catch (const std::exception& e) {
            Log::D(std::string("LaunchReview Error: ") + e.what());
            OnGoogleRatingResult(false);
          }
        },
        [](JavaObject error) {
          // Without review information there is nothing to launch, so the flow ends here with a
          // failed result.
          Log::D("ReviewInfo Error: " + ReviewErrorName(ErrorCodeOf(error)));
          OnGoogleRatingResult(false);
        });
  } catch (const std::exception& e) {
    // Covers the synchronous part: finding the activity and the factory class, creating the
    // manager, requesting and adding the listeners. A missing Play class, for example, ends the
    // flow here.
    Log::D(std::string("ReviewInfo Error: ") + e.what());
    OnGoogleRatingResult(false);
  }
}

}  // namespace mavo::sdk::framework
