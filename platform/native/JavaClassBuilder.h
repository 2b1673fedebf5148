#pragma once
// Describes one Java-side class for the seam's registry: its name, superclass and interfaces, its
// constructors, methods and fields. The C++ signature of each body is its Java signature:
//
//   JavaClassBuilder<OfflineLogObject>("com.mavo.artifact.OfflineLog")
//       .Constructor([](const JavaObject& activity) { return std::make_shared<OfflineLogObject>(activity); })
//       .Method("log", &OfflineLogObject::Log)                 // bool Log(const std::string&, const std::string&)
//       .StaticMethod("version", [] { return int32_t{3}; })
//       .Field("callId", &Reply::callId)
//       .Register();
//
// Parameter types: bool, int32_t, int64_t, float, double, std::string (never null),
// std::optional<std::string>, std::vector<std::string>, JavaObject (an object or null) and
// JavaValue (any reference); results the same, or void.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/native/JavaObject.h"

namespace platform::native {

namespace detail {

struct MethodInfo {
  std::vector<JavaKind> params;
  JavaKind result = JavaKind::Void;
  // `self` is null for static methods.
  std::function<JavaValue(JavaState* self, std::span<const JavaValue> args)> body;
};

struct ConstructorInfo {
  std::vector<JavaKind> params;
  std::function<std::shared_ptr<JavaState>(std::span<const JavaValue> args)> make;
};

struct FieldInfo {
  JavaKind kind = JavaKind::Any;
  std::function<JavaValue(JavaState* self)> get;
  std::function<void(JavaState* self, const JavaValue& value)> set;  // empty: final
};

using MethodTable = std::map<std::string, std::vector<MethodInfo>, std::less<>>;
using FieldTable = std::map<std::string, FieldInfo, std::less<>>;

struct ClassInfo;

// A class's superclasses as the registry resolves them at one registry generation.
struct ResolvedChain {
  uint64_t generation = 0;
  std::vector<std::shared_ptr<const ClassInfo>> classes;  // the registered superclasses, nearest first
  std::vector<std::string> names;                         // every superclass name, ending with java.lang.Object
};

struct ClassInfo {
  std::string name;
  std::string superclass;  // "" only for java.lang.Object
  std::vector<std::string> interfaces;
  std::vector<ConstructorInfo> constructors;
  MethodTable methods;
  MethodTable staticMethods;
  FieldTable fields;
  FieldTable staticFields;
  // Resolved on first use and again after the registry changed.
  mutable std::atomic<std::shared_ptr<const ResolvedChain>> chain;
};

// An inherited member runs only on state of its declaring class's type:
// "java.lang.IllegalArgumentException" otherwise (a subclass registered with unrelated state).
[[noreturn]] void ThrowWrongState();

// Whether a value fits a parameter kind; the first overload the arguments fit, or null.
bool Fits(JavaKind param, const JavaValue& value);
const MethodInfo* Resolve(const std::vector<MethodInfo>& overloads, std::span<const JavaValue> args);
const ConstructorInfo* Resolve(const std::vector<ConstructorInfo>& overloads, std::span<const JavaValue> args);
// "java.lang.NoSuchMethodError": no `kind` ("method", "constructor" …) `name`(argument kinds) in `owner`.
[[noreturn]] void ThrowNoMethod(std::string_view kind, std::string_view name, std::span<const JavaValue> args,
                                const std::string& owner);

// The registry (JavaVm.cpp). Lookups load the project's libraries on first use.
void RegisterClassInfo(std::shared_ptr<ClassInfo> info);
std::shared_ptr<const ClassInfo> FindClassInfo(std::string_view name);
// Changes whenever a class is registered or the registry is reset.
uint64_t RegistryGeneration();

// The argument as the body's parameter type: strings and arrays by reference, without a copy.
template <class P>
decltype(auto) Arg(const JavaValue& value) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>) {
    if (const T* held = value.If<T>()) return static_cast<const T&>(*held);
    if (value.IsNull()) ThrowNull(JavaKindName(kKindOf<T>));
    ThrowCast(value.Kind(), JavaKindName(kKindOf<T>));
  } else {
    return value.As<T>();
  }
}

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> {
  using Result = R;
  using Params = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Params = std::tuple<A...>;
};

template <class Tuple>
struct DropFirst;
template <class S, class... A>
struct DropFirst<std::tuple<S, A...>> {
  using type = std::tuple<A...>;
};

// The Java parameters of an instance body: a callable's first parameter is the object itself.
template <bool kMember, class Params>
struct JavaParams {
  using type = Params;
};
template <class Params>
struct JavaParams<false, Params> {
  using type = typename DropFirst<Params>::type;
};

template <class... A>
std::vector<JavaKind> KindsOf(std::tuple<A...>*) {
  return {kKindOf<A>...};
}

template <class R>
constexpr JavaKind ResultKind() {
  if constexpr (std::is_void_v<R>) {
    return JavaKind::Void;
  } else {
    return kKindOf<R>;
  }
}

// `invoke(converted arguments...)`; the registry checked the count and kinds before.
template <class... A, class Invoke>
decltype(auto) Apply(std::tuple<A...>*, std::span<const JavaValue> args, Invoke&& invoke) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
    return invoke(Arg<A>(args[I])...);
  }(std::index_sequence_for<A...>{});
}

template <class R, class Call>
JavaValue Wrap(Call&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return JavaValue();
  } else {
    return JavaValue(call());
  }
}

template <class F>
MethodInfo StaticBinding(F fn) {
  using Sig = Signature<std::decay_t<F>>;
  using Params = typename Sig::Params;
  using R = typename Sig::Result;
  MethodInfo info;
  info.params = KindsOf(static_cast<Params*>(nullptr));
  info.result = ResultKind<R>();
  info.body = [fn = std::move(fn)](JavaState*, std::span<const JavaValue> args) -> JavaValue {
    return Wrap<R>([&]() -> decltype(auto) {
      return Apply(static_cast<Params*>(nullptr), args, [&](auto&&... a) -> decltype(auto) {
        return fn(std::forward<decltype(a)>(a)...);
      });
    });
  };
  return info;
}

// An instance body: a member function of T, or a callable taking `T&` before the Java parameters.
template <class T, class F>
MethodInfo InstanceBinding(F fn) {
  using Sig = Signature<std::decay_t<F>>;
  using R = typename Sig::Result;
  constexpr bool kMember = std::is_member_function_pointer_v<F>;
  using Params = typename JavaParams<kMember, typename Sig::Params>::type;
  MethodInfo info;
  info.params = KindsOf(static_cast<Params*>(nullptr));
  info.result = ResultKind<R>();
  info.body = [fn = std::move(fn)](JavaState* self, std::span<const JavaValue> args) -> JavaValue {
    T* typed = dynamic_cast<T*>(self);
    if (!typed) ThrowWrongState();
    return Wrap<R>([&]() -> decltype(auto) {
      return Apply(static_cast<Params*>(nullptr), args, [&](auto&&... a) -> decltype(auto) {
        if constexpr (kMember) {
          return (typed->*fn)(std::forward<decltype(a)>(a)...);
        } else {
          return fn(*typed, std::forward<decltype(a)>(a)...);
        }
      });
    });
  };
  return info;
}

}  // namespace detail

template <class T = JavaState>
class JavaClassBuilder {
  static_assert(std::is_base_of_v<JavaState, T>, "a Java-side object's state derives from JavaState");

 public:
  explicit JavaClassBuilder(std::string name) : _info(std::make_shared<detail::ClassInfo>()) {
    _info->name = std::move(name);
    _info->superclass = _info->name == "java.lang.Object" ? "" : "java.lang.Object";
  }

  JavaClassBuilder& Extends(std::string superclass) {
    _info->superclass = std::move(superclass);
    return *this;
  }
  JavaClassBuilder& Implements(std::string interfaceName) {
    _info->interfaces.push_back(std::move(interfaceName));
    return *this;
  }

  // `make(args...)` returns the new object's state: a std::shared_ptr to T (or to a class derived from it).
  template <class F>
  JavaClassBuilder& Constructor(F make) {
    using Sig = detail::Signature<std::decay_t<F>>;
    using Params = typename Sig::Params;
    static_assert(std::is_convertible_v<typename Sig::Result, std::shared_ptr<T>>,
                  "a constructor returns std::shared_ptr<T>");
    detail::ConstructorInfo info;
    info.params = detail::KindsOf(static_cast<Params*>(nullptr));
    info.make = [make = std::move(make)](std::span<const JavaValue> args) -> std::shared_ptr<JavaState> {
      return detail::Apply(static_cast<Params*>(nullptr), args, [&](auto&&... a) -> std::shared_ptr<JavaState> {
        return make(std::forward<decltype(a)>(a)...);
      });
    };
    _info->constructors.push_back(std::move(info));
    return *this;
  }

  template <class F>
  JavaClassBuilder& Method(std::string name, F body) {
    _info->methods[std::move(name)].push_back(detail::InstanceBinding<T>(std::move(body)));
    return *this;
  }

  template <class F>
  JavaClassBuilder& StaticMethod(std::string name, F body) {
    _info->staticMethods[std::move(name)].push_back(detail::StaticBinding(std::move(body)));
    return *this;
  }

  // An instance field backed by a member of the state; `writable` false makes it final.
  template <class V>
  JavaClassBuilder& Field(std::string name, V T::*member, bool writable = true) {
    detail::FieldInfo field;
    field.kind = detail::kKindOf<V>;
    field.get = [member](JavaState* self) { return JavaValue(Typed(self).*member); };
    if (writable) {
      field.set = [member](JavaState* self, const JavaValue& value) { Typed(self).*member = value.As<V>(); };
    }
    _info->fields[std::move(name)] = std::move(field);
    return *this;
  }

  // A static field read (and, when `set` is given, written) through the class's own functions.
  JavaClassBuilder& StaticField(std::string name, JavaKind kind, std::function<JavaValue()> get,
                                std::function<void(const JavaValue&)> set = {}) {
    detail::FieldInfo field;
    field.kind = kind;
    field.get = [get = std::move(get)](JavaState*) { return get(); };
    if (set) field.set = [set = std::move(set)](JavaState*, const JavaValue& value) { set(value); };
    _info->staticFields[std::move(name)] = std::move(field);
    return *this;
  }

  // Adds the class to the registry, replacing one of the same name (objects made before keep theirs).
  void Register() { detail::RegisterClassInfo(std::move(_info)); }

 private:
  static T& Typed(JavaState* self) {
    T* typed = dynamic_cast<T*>(self);
    if (!typed) detail::ThrowWrongState();
    return *typed;
  }

  std::shared_ptr<detail::ClassInfo> _info;
};

}  // namespace platform::native
