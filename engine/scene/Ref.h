#pragma once
// Weak handles to scene objects and components. A handle reads empty once its
// target has been destroyed, even while someone else still holds the memory.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : _target(target) {}
  // From a live object or component of the tree.
  Ref(T* target) {
    if (target) _target = std::shared_ptr<T>(target->shared_from_this(), target);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _target(other.Weak()) {}

  T* Get() const {
    auto locked = _target.lock();
    if (!locked || locked->IsDestroyed()) return nullptr;
    return locked.get();
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { _target.reset(); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(std::dynamic_pointer_cast<U>(_target.lock()));
  }
  const std::weak_ptr<T>& Weak() const { return _target; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::weak_ptr<T> _target;
};

}  // namespace engine
