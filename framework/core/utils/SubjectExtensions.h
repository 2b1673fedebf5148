#pragma once
// Publishing into subjects that may already have ended (a service torn down while a late
// callback still reports): such a publish is dropped instead of reaching a dead stream.
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Subject.h"

namespace mavo::sdk::framework {

class SubjectExtensions {
 public:
  template <class T, class U>
  static void AddEx(engine::Subject<T>& subject, U&& value) {
    if (!subject.IsStopped()) subject.OnNext(std::forward<U>(value));
  }
  template <class T, class U>
  static void AddEx(engine::BehaviorSubject<T>& subject, U&& value) {
    if (!subject.IsStopped()) subject.OnNext(std::forward<U>(value));
  }

  // Publishes only a value that differs from the current one; true when it was published.
  template <class T>
  static bool AddIfChanged(engine::BehaviorSubject<T>& subject, const T& value) {
    if (subject.IsStopped() || subject.Value() == value) return false;
    subject.OnNext(value);
    return true;
  }
};

}  // namespace mavo::sdk::framework
