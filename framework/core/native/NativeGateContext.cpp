/*
 * Keeps pending calls in a map under one mutex, so that of several finishers racing for an id the
 * first gets the request and the others get null.
 */
#include "framework/core/native/NativeGateContext.h"

namespace mavo::varozu::platform::native {

std::shared_ptr<NativeInvokeRequest> NativeGateContext::PushNewRequest() {
  // Made before locking: the id comes from an atomic counter, so only the insertion needs the
  // mutex.
  auto request = std::make_shared<NativeInvokeRequest>();
  std::lock_guard lock(_gate);
  _requests.emplace(request->CallId, request);
  return request;
}

std::shared_ptr<NativeInvokeRequest> NativeGateContext::PopRequest(int32_t callId) {
  std::lock_guard lock(_gate);
  auto it = _requests.find(callId);
  if (it == _requests.end()) return nullptr;
  auto request = std::move(it->second);
  _requests.erase(it);
  return request;
}

std::size_t NativeGateContext::PendingCount() const {
  std::lock_guard lock(_gate);
  return _requests.size();
}

}  // namespace mavo::varozu::platform::native
