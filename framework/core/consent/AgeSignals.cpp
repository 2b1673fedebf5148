/*
 * Asks the Play age-signals service through Java calls and turns its answer into an
 * AgeSignalsResult. A request passes through fixed stages: build the request object, obtain the
 * manager, start the store task, attach two listeners, then wait until one of them has fired. Each
 * stage has its own error result, so the calling coroutine can tell a missing service from a
 * failed request. The listeners hand their value over through completion sources, which the
 * coroutine polls.
 */
#include "framework/core/consent/AgeSignals.h"

#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaProxy.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::JavaClass;
using platform::native::JavaObject;
using platform::native::JavaValue;

// A store task's listener: completes its one-shot completion with the value it receives.
class TaskListener : public platform::native::JavaProxy {
 public:
  TaskListener(const char* interfaceName, const char* method, engine::TaskCompletionSource<JavaValue> done)
      : JavaProxy(interfaceName) {
    // Held by shared pointer because the handler lambda is const and may be copied, while
    // completing the source changes it.
    auto source = std::make_shared<engine::TaskCompletionSource<JavaValue>>(std::move(done));
    Implement(method, [source](JavaObject value) { source->TrySetResult(JavaValue(std::move(value))); });
  }
};

// Java hands over boxed numbers that may be null; null becomes an empty optional instead of a
// misleading 0.
std::optional<int> IntOf(const JavaObject& object) {
  if (!object) return std::nullopt;
  return object.Call<int32_t>("intValue");
}

AgeSignalsResult Parse(const JavaObject& result) {
  AgeSignalsResult answer;
  answer.Status = AgeSignalsHelper::ToAgeSignalsStatus(IntOf(result.Call<JavaObject>("userStatus")));
  answer.AgeLower = IntOf(result.Call<JavaObject>("ageLower"));
  answer.AgeUpper = IntOf(result.Call<JavaObject>("ageUpper"));
  answer.InstallId = result.Call<std::optional<std::string>>("installId");
  // The date stays unset when Java returns null; otherwise it is the Java time in milliseconds
  // since 1970 UTC.
  if (JavaObject date = result.Call<JavaObject>("mostRecentApprovalDate")) answer.MostRecentApprovalDateUtc = date.Call<int64_t>("getTime");
  answer.ErrorCode = AgeSignalsErrorCode::None;
  return answer;
}

}  // namespace

engine::Task<AgeSignalsResult> AgeSignalsAndroid::RequestAgeSignals() {
  JavaObject request;
  try {
    JavaObject builder = JavaClass::Find(AgeSignalsRequestClass).CallStatic<JavaObject>("builder");
    request = builder.Call<JavaObject>("build");
  } catch (...) {
  }
  if (!request) co_return AgeSignalsResult::Unsupported("request_build_failed");
  // The manager is created once and kept for later requests. A failed creation leaves it null, so
  // the next request tries again.
  if (!_manager) {
    try {
      JavaObject activity = JavaClass::Find(platform::native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
      _manager = JavaClass::Find(AgeSignalsManagerFactoryClass).CallStatic<JavaObject>("create", activity);
    } catch (const std::exception& e) {
      Log::E(std::string("Create AgeSignalsManager failed: ") + e.what(), Tag);
    }
  }
  if (!_manager) co_return AgeSignalsResult::Unsupported("manager_unavailable");
  try {
    engine::TaskCompletionSource<JavaValue> success, failure;
    JavaObject task = _manager.Call<JavaObject>("checkAgeSignals", request);
    // These pointers live in the coroutine frame and keep both listeners alive across the wait
    // below. The copies of the completion sources given to them must share state with the
    // originals, whose tasks are read here.
    auto onSuccess = std::make_shared<TaskListener>("com.google.android.gms.tasks.OnSuccessListener", "onSuccess", success);
    auto onFailure = std::make_shared<TaskListener>("com.google.android.gms.tasks.OnFailureListener", "onFailure", failure);
    task.Call<JavaObject>("addOnSuccessListener", JavaObject::ForProxy(onSuccess));
    task.Call<JavaObject>("addOnFailureListener", JavaObject::ForProxy(onFailure));
    engine::Task<JavaValue> succeeded = success.GetTask(), failed = failure.GetTask();
    std::function<bool()> answered = [succeeded, failed] { return succeeded.IsCompleted() || failed.IsCompleted(); };
    co_await engine::WaitUntilAsync(answered);
    // Success is checked first, so it wins if both tasks are complete by the time the wait ends.
    if (succeeded.IsCompleted()) {
      // An answer that arrives but cannot be read gets its own log line, apart from failures of
      // the request itself.
      try {
        co_return Parse(succeeded.Result().As<JavaObject>());
      } catch (const std::exception& e) {
        Log::E(std::string("Parse Age Signals result failed: ") + e.what(), Tag);
        co_return AgeSignalsResult::Failed(AgeSignalsErrorCode::InternalError, e.what());
      }
    }
    const JavaObject error = failed.Result().As<JavaObject>();
    // Stays in force when the exception object offers no getErrorCode and the call below throws.
    AgeSignalsErrorCode code = AgeSignalsErrorCode::InternalError;
    try {
      code = static_cast<AgeSignalsErrorCode>(error.Call<int32_t>("getErrorCode"));
    } catch (...) {
    }
    const std::string message = error ? error.Call<std::optional<std::string>>("getMessage").value_or("") : "";
    Log::W("Age Signals request failed: " + AgeSignalsErrorCodeName(code) + " " + message, Tag);
    co_return AgeSignalsResult::Failed(code, message);
  } catch (const std::exception& e) {
    Log::E(std::string("Request Age Signals failed: ") + e.what(), Tag);
    co_return AgeSignalsResult::Failed(AgeSignalsErrorCode::InternalError, e.what());
  }
}

// Completes without any platform call, so callers see the same unsupported result on each request.
engine::Task<AgeSignalsResult> AgeSignalsMock::RequestAgeSignals() {
  co_return AgeSignalsResult::Unsupported("unsupported_platform");
}

}  // namespace mavo::sdk::framework
