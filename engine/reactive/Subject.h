#pragma once
// A hot stream pushed by its owner, delivered to every current subscriber in
// subscription order on the pushing thread. Any thread may push or subscribe;
// subscribers are never called under the subject's lock, so they may subscribe,
// dispose and push again from inside a delivery. A subscriber added during a
// delivery gets the next value, not the current one. A subscriber that throws
// stops the delivery of that value (see Observable.h).
//
// Destroying the subject releases its subscribers without telling them;
// streams taken from it stay valid but never emit.
#include <exception>
#include <memory>

#include "engine/reactive/SubjectCore.h"

namespace engine {

template <typename T>
class Subject : public detail::SubjectHandle<T> {
 public:
  Subject() : detail::SubjectHandle<T>(std::make_shared<detail::SubjectCore<T>>()) {}

  // Each is ignored once the stream has ended.
  void OnNext(const T& value) { this->Push(value); }
  void OnError(std::exception_ptr error) { this->End(this->OrGeneric(error)); }
  void OnCompleted() { this->End(nullptr); }
};

}  // namespace engine
