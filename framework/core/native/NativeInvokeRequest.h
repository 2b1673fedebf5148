#pragma once
// One callback-style call of the native call gate: a process-wide call id (from 1, unique across
// every gate) and the callback its reply completes. The caller awaits `Callback->Task()`, whose
// result is the converted reply value.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/core/Task.h"
#include "framework/core/native/NativeGateException.h"
#include "framework/core/native/NativeValue.h"

namespace mavo::varozu::platform::native {

class AnswerLimit;

class NativeResultCallback {
 public:
  NativeResultCallback() = default;
  NativeResultCallback(const NativeResultCallback&) = delete;
  NativeResultCallback& operator=(const NativeResultCallback&) = delete;

  // Completes the task with the value; the first completion wins, later ones are ignored.
  void OnResult(NativeValue result);
  // Logs the error (`LogException` at level Error) and fails the task with it; the first
  // completion wins.
  void OnError(const NativeGateException& error);
  template <class E>
    requires std::is_base_of_v<NativeGateException, E>
  void OnError(const E& error) {
    Fail(std::make_exception_ptr(error), error);
  }

  engine::Task<NativeValue> Task() const { return Tcs.GetTask(); }
  bool IsCompleted() const { return Tcs.IsCompleted(); }

  // Given up when the call completes (the no-answer limit of its gate).
  void SetLimit(std::shared_ptr<AnswerLimit> limit);

  engine::TaskCompletionSource<NativeValue> Tcs;

 private:
  void Fail(std::exception_ptr error, const NativeGateException& logged);
  void DisarmLimit();

  std::mutex _limitMutex;
  std::shared_ptr<AnswerLimit> _limit;
  bool _done = false;  // under _limitMutex
};

class NativeInvokeRequest {
 public:
  NativeInvokeRequest() : CallId(BuildCallId()), Callback(std::make_shared<NativeResultCallback>()) {}

  // The next process-wide id: 1, 2, 3 …
  static int32_t BuildCallId();

  const int32_t CallId;
  const std::shared_ptr<NativeResultCallback> Callback;

 private:
  static std::atomic<int32_t> _callIdPools;
};

}  // namespace mavo::varozu::platform::native
