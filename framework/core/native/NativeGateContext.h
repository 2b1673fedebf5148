#pragma once
// The table of a gate's pending callback-style calls, keyed by call id, under one lock: a request
// is registered before anything reaches the Android side, and taken out exactly once (by its
// reply, its failed invocation or its no-answer limit).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "framework/core/native/NativeInvokeRequest.h"

namespace mavo::varozu::platform::native {

class NativeGateContext {
 public:
  // A new request (next call id), registered.
  std::shared_ptr<NativeInvokeRequest> PushNewRequest();
  // The registered request of that id, removed from the table; null when there is none.
  std::shared_ptr<NativeInvokeRequest> PopRequest(int32_t callId);
  std::size_t PendingCount() const;

 private:
  mutable std::mutex _gate;
  std::unordered_map<int32_t, std::shared_ptr<NativeInvokeRequest>> _requests;
};

}  // namespace mavo::varozu::platform::native
