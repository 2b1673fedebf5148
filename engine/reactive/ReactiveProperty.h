#pragma once
// A value holder whose stream replays the current value at subscription and
// then delivers every change; setting a value equal to the current one (by
// operator==, or the given comparison) changes nothing and calls nobody.
// Deliveries are synchronous, in subscription order, on the setting thread.
// Dispose ends the stream: each subscriber gets its completion once and is
// dropped; the value stays readable, later sets are ignored, and a later
// subscriber only receives the completion.
#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "engine/reactive/SubjectCore.h"

namespace engine {

template <typename T>
class ReactiveProperty : public detail::SubjectHandle<T> {
 public:
  using Equals = std::function<bool(const T&, const T&)>;

  ReactiveProperty()
    requires std::default_initializable<T>
      : ReactiveProperty(T{}) {}
  explicit ReactiveProperty(T initial, Equals equals = DefaultEquals())
      : detail::SubjectHandle<T>(std::make_shared<detail::SubjectCore<T>>(std::move(initial), std::move(equals))) {}

  T Value() const { return this->_core->Value(); }
  // True when the value changed and was delivered.
  bool Set(const T& value) { return this->Push(value); }
  void Dispose() { this->End(nullptr); }
  bool IsDisposed() const { return this->IsStopped(); }

 private:
  static Equals DefaultEquals() {
    if constexpr (std::equality_comparable<T>) {
      return [](const T& a, const T& b) { return a == b; };
    } else {
      return nullptr;  // without ==, every set is a change
    }
  }
};

}  // namespace engine
