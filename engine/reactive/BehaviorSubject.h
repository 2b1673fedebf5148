#pragma once
// A subject with a current value: a new subscriber receives it at once, inside
// Subscribe, then every later value. Every OnNext is stored and delivered,
// equal or not. Threading and lifetime as for Subject.
#include <exception>
#include <memory>
#include <utility>

#include "engine/reactive/SubjectCore.h"

namespace engine {

template <typename T>
class BehaviorSubject : public detail::SubjectHandle<T> {
 public:
  explicit BehaviorSubject(T initial)
      : detail::SubjectHandle<T>(std::make_shared<detail::SubjectCore<T>>(std::move(initial), nullptr)) {}

  // Each is ignored once the stream has ended.
  void OnNext(const T& value) { this->Push(value); }
  void OnError(std::exception_ptr error) { this->End(this->OrGeneric(error)); }
  void OnCompleted() { this->End(nullptr); }

  // The last value pushed; still readable after the stream ended.
  T Value() const { return this->_core->Value(); }
};

}  // namespace engine
