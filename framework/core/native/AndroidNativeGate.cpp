/*
 * Runs calls into Java objects on a looper thread and pairs later replies with the requests that
 * wait for them. Plain calls go through Run, and their closure completes the task. Callback-style
 * calls are entered in the request table, given a time limit and then sent with their id. A reply
 * and the limit both take the request out of that table before completing it, so whichever comes
 * second finds nothing and does no harm to the first outcome.
 */
#include "framework/core/native/AndroidNativeGate.h"

#include <atomic>
#include <optional>
#include <string>

#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/core/native/AndroidConvertor.h"
#include "framework/core/native/AnswerLimit.h"

namespace mavo::varozu::platform::native {
namespace {

// The platform kits' log hub: its entries become framework log lines once that log has started.
mavo::sdk::varozu::logger::Logger& KitLog() { return mavo::sdk::varozu::logger::Logger::Instance(); }

constexpr int64_t kDefaultReplyLimitMs = 300000;
// Atomic because settings may be applied on one thread while calls are being armed on another.
std::atomic<int64_t> gReplyLimitMs{kDefaultReplyLimitMs};

// Exists for its initializer, which registers the reset action while the program's static objects
// are set up.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { gReplyLimitMs.store(kDefaultReplyLimitMs); });

std::string MessageOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).message; }

std::exception_ptr Refused() {
  return std::make_exception_ptr(
      NativeGateException(NativeGateErrorCode::ThreadException, "The gate's looper thread refused the call"));
}

}  // namespace

namespace detail {
// Declared in the header because the Invoke template there wraps its failures with it too; the
// original exception stays attached as the cause.
std::exception_ptr InvocationFailed(std::exception_ptr cause) {
  return std::make_exception_ptr(NativeMethodInvocationException("Native invocation failed", {}, std::move(cause)));
}
}  // namespace detail

// Each call reads the limit once, when it is armed, so a change leaves requests already waiting on
// their old limit.
void AndroidNativeGate::Apply(const Settings& settings) { gReplyLimitMs.store(settings.replyLimit.count()); }

AndroidNativeGate::Settings AndroidNativeGate::CurrentSettings() {
  return Settings{std::chrono::milliseconds(gReplyLimitMs.load())};
}

// The table is shared because queued calls hold it strongly and pending limits weakly, and either
// can still exist when the gate is gone.
AndroidNativeGate::AndroidNativeGate()
    : _context(std::make_shared<NativeGateContext>()), _transport(Tag, PollTimeoutMs, DefaultDispatchTimeoutMs) {}

// The task reports its own outcome once it runs; fail covers the case where it was not queued, by
// exception or by refusal, and is then called on the caller's thread before Run returns.
void AndroidNativeGate::Run(std::function<void()> task, std::function<void(std::exception_ptr)> fail) {
  bool queued = false;
  try {
    queued = _transport.Dispatch(std::move(task), -1);
  } catch (...) {
    fail(std::current_exception());
    return;
  }
  if (!queued) fail(Refused());
}

engine::Task<void> AndroidNativeGate::InvokeVoid(NativeInvokeVoid invoker) {
  engine::TaskCompletionSource<void> source;
  Run(
      [source, invoker = std::move(invoker)]() mutable {
        try {
          if (!invoker) throw std::invalid_argument("no invoker");
          invoker();
        } catch (...) {
          source.TrySetException(detail::InvocationFailed(std::current_exception()));
          return;
        }
        // Stands outside the try so that only a throw from the invoker itself is reported as a
        // failed invocation.
        source.TrySetResult();
      },
      [source](std::exception_ptr error) mutable { source.TrySetException(std::move(error)); });
  return source.GetTask();
}

std::shared_ptr<NativeInvokeRequest> AndroidNativeGate::InvokeAsync(NativeInvokeAsync invoker, bool background) {
  std::shared_ptr<NativeInvokeRequest> request = _context->PushNewRequest();
  // Registering and arming come before the invoker runs: the Java side may reply from another
  // thread before the invoker has returned, and the time spent queued counts towards the limit.
  ArmLimit(request);
  const int32_t callId = request->CallId;
  auto wrapper = [context = _context, request, invoker = std::move(invoker)] {
    try {
      if (!invoker) throw std::invalid_argument("no invoker");
      invoker(request->CallId);
    } catch (...) {
      // With the request out of the table, a reply that still arrives for this id is logged as not
      // found.
      context->PopRequest(request->CallId);
      request->Callback->OnError(NativeMethodInvocationException(
          "Async invocation failed", {{"callId", std::to_string(request->CallId)}}, std::current_exception()));
    }
  };
  if (!background) {
    // Runs on the calling thread, so a throwing invoker has already failed the request by the time
    // the caller receives it.
    wrapper();
    return request;
  }
  bool queued = false;
  try {
    // An exception here is swallowed because queued then stays false, and the block below fails
    // the request just as it does for a refusal.
    queued = _transport.Dispatch(std::move(wrapper), -1);
  } catch (...) {
  }
  if (!queued) {
    _context->PopRequest(callId);
    request->Callback->OnError(NativeGateException(NativeGateErrorCode::ThreadException,
                                                   "The gate's looper thread refused the call",
                                                   {{"callId", std::to_string(callId)}}));
  }
  return request;
}

void AndroidNativeGate::ArmLimit(const std::shared_ptr<NativeInvokeRequest>& request) {
  const int64_t limitMs = gReplyLimitMs.load();
  if (limitMs <= 0) return;
  // Held weakly so that a pending limit does not keep the table alive for minutes after the gate
  // is gone.
  std::weak_ptr<NativeGateContext> context = _context;
  const int32_t callId = request->CallId;
  // Arm returns null when there is no current engine, and the call then waits without a limit.
  request->Callback->SetLimit(AnswerLimit::Arm(std::chrono::milliseconds(limitMs), [context, callId, limitMs] {
    auto table = context.lock();
    std::shared_ptr<NativeInvokeRequest> expired = table ? table->PopRequest(callId) : nullptr;
    // Nothing to pop means that the call was already answered or failed, or that the table no
    // longer exists.
    if (!expired) return;
    KitLog().Error("ReplyRequest: No reply for callId " + std::to_string(callId) + " within " +
                        std::to_string(limitMs) + " ms.",
                    Tag);
    expired->Callback->OnError(NativeReplyRequestException(
        callId, "No reply within " + std::to_string(limitMs) + " ms",
        {{"callId", std::to_string(callId)}, {"timeoutMs", std::to_string(limitMs)}}));
  }));
}

// Until the call id is known there is no request to complete, so a null, wrongly typed or
// unreadable reply is only logged, and the call it belonged to waits on until its limit.
void AndroidNativeGate::ReplyRequest(const JavaValue& reply) {
  if (reply.IsNull()) {
    KitLog().Error("ReplyRequest: Result is null.", Tag);
    return;
  }
  const JavaObject* object = reply.If<JavaObject>();
  if (!object) {
    KitLog().Error(std::string("ReplyRequest: the reply is not a Java object but a ") +
                        ::platform::native::JavaKindName(reply.Kind()) + ".",
                    Tag);
    return;
  }
  int32_t callId = 0;
  try {
    callId = object->GetField("callId").As<int32_t>();
  } catch (...) {
    KitLog().Error("ReplyRequest: the reply's callId cannot be read: " + MessageOf(std::current_exception()), Tag);
    return;
  }
  const std::string id = std::to_string(callId);
  KitLog().Debug("ReplyRequest: Received result for callId " + id + ".", Tag);
  // Taking the request out makes the first reply the one that counts; a duplicate, or one arriving
  // after the limit expired, ends at the error line below.
  std::shared_ptr<NativeInvokeRequest> request = _context->PopRequest(callId);
  if (!request) {
    KitLog().Error("ReplyRequest: Request not found for callId " + id + ".", Tag);
    return;
  }
  NativeResultCallback& callback = *request->Callback;
  // The request is out of the table: whatever goes wrong from here must still complete it.
  auto failUnexpected = [&](std::exception_ptr error) {
    const engine::ExceptionInfo info = engine::ExceptionInfo::From(error);
    callback.OnError(NativeReplyRequestException(callId, "Unexpected error during result processing: " + info.message,
                                                 {{"callId", id}, {"exceptionType", info.type}}, error));
  };
  bool success = false;
  std::string message;
  try {
    success = object->GetField("success").As<bool>();
    message = object->GetField("message").As<std::optional<std::string>>().value_or("");
  } catch (...) {
    failUnexpected(std::current_exception());
    return;
  }

  if (success) {
    // Conversion happens inside the try and delivery after it, so an exception thrown by OnResult
    // is not mistaken for a conversion failure and answered with a second completion.
    std::optional<NativeValue> converted;
    try {
      converted.emplace(AndroidConvertor::ConvertJavaObjectToCSharp(object->GetField("result")));
      if (message.empty()) {
        KitLog().Debug("ReplyRequest: Success for callId " + id + ".", Tag);
      } else {
        KitLog().Debug("ReplyRequest: Success with message: " + message + " for callId " + id + ".", Tag);
      }
    } catch (...) {
      failUnexpected(std::current_exception());
      return;
    }
    callback.OnResult(std::move(*converted));
    return;
  }

  std::string errorCode = "UNKNOWN_ERROR";
  // An empty or null message still gives the caller a readable error text.
  const std::string text = message.empty() ? "Unknown error occurred" : message;
  try {
    errorCode = object->GetField("errorCode").As<std::optional<std::string>>().value_or("UNKNOWN_ERROR");
  } catch (...) {
    failUnexpected(std::current_exception());
    return;
  }
  ExceptionContext context{{"callId", id}, {"errorCode", errorCode}};
  // The details are an extra: trouble with them adds a note to the context, and the caller still
  // gets the Java side's own error. A failed field read is noted as "errorDetailsError", a failed
  // conversion as "conversionError".
  try {
    JavaValue details = object->GetField("errorDetails");
    if (!details.IsNull()) {
      try {
        const NativeValue converted = AndroidConvertor::ConvertJavaObjectToCSharp(details);
        // Only a map can be merged into the context; details of another shape, such as a plain
        // text, are dropped with a warning that names their type.
        if (const NativeMap* map = converted.If<NativeMap>()) {
          for (const auto& [key, value] : *map) context.Set(key, value.ToText());
        } else {
          KitLog().Warning(std::string("ReplyRequest: errorDetails of callId ") + id +
                                " is not a string-keyed map but " + converted.TypeName() + ".",
                            Tag);
        }
      } catch (...) {
        context.Set("conversionError", MessageOf(std::current_exception()));
      }
    }
  } catch (...) {
    context.Set("errorDetailsError", MessageOf(std::current_exception()));
  }
  KitLog().Error("ReplyRequest: Error for callId " + id + ": " + errorCode + " - " + text, Tag);
  callback.OnError(NativeReplyRequestException(callId, text, std::move(context)));
}

}  // namespace mavo::varozu::platform::native
