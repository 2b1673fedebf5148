#pragma once
// The one road by which managed code calls into an Android plug-in object: the caller wraps the
// call in a small function, the gate runs it on its own looper thread ("AndroidNativeGate",
// attached to the Java runtime) and hands back a task that completes with the result or fails
// with a `NativeGateException`. None of the forms throws to its caller.
//
//   AndroidNativeGate gate;
//   engine::Task<bool> tablet = gate.Invoke<bool>([plugin] { return plugin.Call<bool>("isTablet"); });
//   auto request = gate.InvokeAsync([plugin, json](int32_t callId) { plugin.Call("initialize", callId, json, …); }, true);
//   NativeValue answer = co_await request->Callback->Task();
//
// A callback-style call gets a process-wide call id; the Android side answers later with a reply
// object (fields "callId", "success", "message", "result", "errorCode", "errorDetails") that its
// callback proxy hands to `ReplyRequest`, on whatever thread it calls; the reply's value arrives
// converted (AndroidConvertor). Such a call that gets no reply within the gate's limit (a
// setting; 5 minutes unless set) fails with code 1004 rather than waiting for ever; the limit
// counts on the main loop's unscaled time. A task completes on the thread that completes it
// (the looper, a reply's thread, or the caller's own when the call was refused), except that a
// continuation suspended on the main thread resumes there.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Task.h"
#include "framework/core/native/NativeGateContext.h"
#include "framework/core/native/NativeGateException.h"
#include "framework/core/native/NativeInvokeRequest.h"
#include "framework/core/native/NativeTransport.h"
#include "framework/core/native/NativeValue.h"
#include "platform/native/JavaObject.h"

namespace mavo::varozu::platform::native {

using JavaValue = ::platform::native::JavaValue;
using JavaObject = ::platform::native::JavaObject;

// The three call forms: no result; an untyped Java-side result converted to the asked type; and a
// callback-style call given its id, answered later through the reply road.
using NativeInvokeVoid = std::function<void()>;
template <class T>
using NativeInvoke = std::function<JavaValue()>;
using NativeInvokeAsync = std::function<void(int32_t callId)>;

class AndroidNativeGate {
 public:
  static constexpr const char* Tag = "AndroidNativeGate";
  static constexpr int32_t PollTimeoutMs = 300000;
  static constexpr int32_t DefaultDispatchTimeoutMs = 1000;

  // The gate's part of a run's settings.
  struct Settings {
    // How long a callback-style call waits for its reply; 0 or less: for ever.
    std::chrono::milliseconds replyLimit{300000};
  };
  // Applies to the calls made from then on; back to the defaults at reset.
  static void Apply(const Settings& settings);
  static Settings CurrentSettings();

  // Starts the looper thread.
  AndroidNativeGate();
  AndroidNativeGate(const AndroidNativeGate&) = delete;
  AndroidNativeGate& operator=(const AndroidNativeGate&) = delete;

  engine::Task<void> InvokeVoid(NativeInvokeVoid invoker);

  // `invoker` returns anything a JavaValue holds; the result is read as T (bool, int64_t,
  // std::string, std::optional<std::string>, JavaObject, JavaValue …). An invoker that throws, or
  // a result that is not a T (null for a value type), fails the task with code 1002.
  template <class T, class F>
    requires std::is_invocable_v<F&>
  engine::Task<T> Invoke(F invoker);

  // Registers a request (its id is known before anything is sent), then runs the invoker with the
  // id on the looper (`background`) or here, before returning. The caller awaits
  // `request->Callback->Task()`.
  std::shared_ptr<NativeInvokeRequest> InvokeAsync(NativeInvokeAsync invoker, bool background);

  // The reply road: the reply object of a callback-style call, handed over by the plug-in's
  // callback proxy. Never throws.
  void ReplyRequest(const JavaValue& reply);

  NativeGateContext& Context() { return *_context; }
  NativeTransport& Transport() { return _transport; }

 private:
  void Run(std::function<void()> task, std::function<void(std::exception_ptr)> fail);
  void ArmLimit(const std::shared_ptr<NativeInvokeRequest>& request);

  std::shared_ptr<NativeGateContext> _context;
  NativeTransport _transport;
};

namespace detail {
std::exception_ptr InvocationFailed(std::exception_ptr cause);
}  // namespace detail

template <class T, class F>
  requires std::is_invocable_v<F&>
engine::Task<T> AndroidNativeGate::Invoke(F invoker) {
  engine::TaskCompletionSource<T> source;
  Run(
      [source, invoker = std::move(invoker)]() mutable {
        std::optional<T> value;
        try {
          value.emplace(JavaValue(invoker()).template As<T>());
        } catch (...) {
          source.TrySetException(detail::InvocationFailed(std::current_exception()));
          return;
        }
        source.TrySetResult(std::move(*value));
      },
      [source](std::exception_ptr error) mutable { source.TrySetException(std::move(error)); });
  return source.GetTask();
}

}  // namespace mavo::varozu::platform::native
