/*
 * Hands out call ids and completes each call's task, disarming its no-answer limit on the way. The
 * limit may be set after the reply has already come, so `_done` records under the mutex that it is
 * no longer wanted.
 */
#include "framework/core/native/NativeInvokeRequest.h"

#include <utility>

#include "framework/core/native/AnswerLimit.h"

namespace mavo::varozu::platform::native {

std::atomic<int32_t> NativeInvokeRequest::_callIdPools{0};

// `fetch_add` returns the old value, hence the + 1. Relaxed order is enough because only
// uniqueness matters.
int32_t NativeInvokeRequest::BuildCallId() { return _callIdPools.fetch_add(1, std::memory_order_relaxed) + 1; }

void NativeResultCallback::OnResult(NativeValue result) {
  // Disarmed first: a continuation run by the completion may throw.
  DisarmLimit();
  Tcs.TrySetResult(std::move(result));
}

// Serves the base type; a subclass argument picks the header's template, which keeps its real type
// in the stored exception.
void NativeResultCallback::OnError(const NativeGateException& error) { Fail(std::make_exception_ptr(error), error); }

void NativeResultCallback::Fail(std::exception_ptr error, const NativeGateException& logged) {
  // Logged even when another completion has won and the exception below is ignored.
  logged.LogException(LogLevel::Error);
  DisarmLimit();
  Tcs.TrySetException(std::move(error));
}

void NativeResultCallback::SetLimit(std::shared_ptr<AnswerLimit> limit) {
  if (!limit) return;
  {
    std::lock_guard lock(_limitMutex);
    if (!_done) {
      _limit = std::move(limit);
      return;
    }
  }
  // The call had already completed, so the late limit is disarmed at once, outside the lock.
  limit->Disarm();
}

void NativeResultCallback::DisarmLimit() {
  std::shared_ptr<AnswerLimit> limit;
  {
    std::lock_guard lock(_limitMutex);
    _done = true;
    limit = std::move(_limit);
  }
  if (limit) limit->Disarm();
}

}  // namespace mavo::varozu::platform::native
