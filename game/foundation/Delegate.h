#pragma once
// A callable with an identity, so the same listener can be found again: a delegate
// made from a receiver and one of its member functions is equal to every other
// delegate made from the same receiver and member function, and one made from a
// plain function to every other made from it. A delegate made from any other
// callable is equal only to its own copies.
//
// A receiver owned through shared ownership (scene components, objects deriving from
// enable_shared_from_this) is watched: once it is gone, or a component destroyed,
// the delegate reads as not alive and calling it does nothing.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace game {

namespace delegate_detail {
inline std::atomic<std::uint64_t> gUniqueCounter{0};
}  // namespace delegate_detail

struct DelegateKey {
  const void* receiver = nullptr;
  const std::type_info* method = nullptr;  // the type of the member or function pointer
  std::array<unsigned char, 16> bits{};    // the pointer's own bytes
  std::uint64_t unique = 0;                // callables without a natural identity

  bool operator==(const DelegateKey& other) const {
    if (unique != other.unique || receiver != other.receiver || bits != other.bits) return false;
    if (method == other.method) return true;
    return method && other.method && *method == *other.method;
  }
};

struct DelegateKeyHash {
  std::size_t operator()(const DelegateKey& key) const {
    std::size_t h = std::hash<const void*>()(key.receiver) ^ (std::hash<std::uint64_t>()(key.unique) << 1);
    for (unsigned char b : key.bits) h = h * 131 + b;
    return h;
  }
};

template <class... Args>
class Delegate {
 public:
  Delegate() = default;

  template <class R, class M>
    requires std::is_member_function_pointer_v<M>
  Delegate(R* receiver, M method) {
    _key.receiver = receiver;
    StoreBits(method);
    _call = [receiver, method](Args... args) { (receiver->*method)(std::forward<Args>(args)...); };
    if (receiver) Watch(receiver);
  }

  Delegate(void (*function)(Args...)) {
    StoreBits(function);
    _call = function;
  }

  // Any other callable: a new identity, shared by the copies of this delegate.
  template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, void (*)(Args...)> &&
             !std::is_same_v<std::decay_t<F>, Delegate>)
  explicit Delegate(F&& callable) : _call(std::forward<F>(callable)) {
    _key.unique = NextUnique();
  }

  void operator()(Args... args) const {
    if (_call && IsAlive()) _call(std::forward<Args>(args)...);
  }

  explicit operator bool() const { return static_cast<bool>(_call); }
  bool IsAlive() const { return !_alive || _alive(); }
  const DelegateKey& Key() const { return _key; }
  bool operator==(const Delegate& other) const { return _key == other._key; }

 private:
  template <class P>
  void StoreBits(P pointer) {
    static_assert(sizeof(P) <= 16, "pointer too large for a delegate key");
    std::memcpy(_key.bits.data(), &pointer, sizeof(P));
    _key.method = &typeid(P);
  }

  template <class R>
  void Watch(R* receiver) {
    if constexpr (requires { receiver->weak_from_this(); }) {
      auto weak = receiver->weak_from_this();
      if (weak.expired()) return;  // not under shared ownership: nothing to watch
      std::weak_ptr<const void> watched = std::static_pointer_cast<const void>(weak.lock());
      if constexpr (requires { receiver->IsDestroyed(); }) {
        _alive = [watched, receiver] { return !watched.expired() && !receiver->IsDestroyed(); };
      } else {
        _alive = [watched] { return !watched.expired(); };
      }
    }
  }

  // One counter for every signature: keys of different event classes share one lookup.
  static std::uint64_t NextUnique() { return ++delegate_detail::gUniqueCounter; }

  DelegateKey _key;
  std::function<void(Args...)> _call;
  std::function<bool()> _alive;
};

}  // namespace game
