#pragma once
// Service header.
// The native-class seam: our stand-in for the phone's bridge between managed code and the
// Android libraries. Java-side classes are written by this project in C++ and registered by name
// (each library adds itself to JavaLibraries); managed code reaches them only through handles:
//
//   JavaObject activity = JavaClass::Find(EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
//   JavaObject log = JavaObject::New("com.mavo.artifact.OfflineLog", activity);
//   bool ok = log.Call<bool>("log", std::string("revaruv"), std::string("a line"));
//
// Design decisions:
// - Values cross as `JavaValue`: null, boolean, int, long, float, double, String, String[] or an
//   object handle. Methods are found by name and argument kinds (overloads allowed); null fits
//   any reference parameter; "toString", "hashCode" and "equals" answer as java.lang.Object's
//   do where a class declares none. Results are converted to the asked type or fail with
//   "java.lang.ClassCastException"; a nullable String result is asked for as std::optional.
// - A handle is one reference: copying makes another, destruction or `Release` lets it go, and
//   `JavaVm::LiveHandleCount` counts those alive, so leak tests see a forgotten handle.
// - Every call, lookup and class fact needs a thread attached to the runtime (`JavaVm`); an
//   unattached caller gets "java.lang.IllegalStateException", as on the phone.
// - A handle knows its class's name, interfaces and superclass chain, which is what the value
//   conversion reads to decide a value's shape.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/native/JavaException.h"

namespace platform::native {

class JavaProxy;
class JavaValue;

// The C++ state behind one Java-side object; each registered class derives its own.
class JavaState {
 public:
  virtual ~JavaState();
};

namespace detail {
struct ClassInfo;
struct Instance;
}  // namespace detail

// What a value holds, and what a parameter or result accepts. `Object` takes object handles and
// null; `Any` takes every reference (String, String[], an object, null), as java.lang.Object does.
enum class JavaKind { Void, Null, Boolean, Int, Long, Float, Double, String, StringArray, Object, Any };

// "boolean", "int", "String", "String[]", "Object" … as signatures print them.
const char* JavaKindName(JavaKind kind);

class JavaObject {
 public:
  JavaObject() noexcept = default;
  JavaObject(std::nullptr_t) noexcept {}
  JavaObject(const JavaObject& other);
  JavaObject(JavaObject&& other) noexcept;
  JavaObject& operator=(const JavaObject& other);
  JavaObject& operator=(JavaObject&& other) noexcept;
  ~JavaObject();

  // Constructs an object of a registered class with the constructor matching the arguments.
  template <class... A>
  static JavaObject New(std::string_view className, A&&... args);
  static JavaObject NewWith(std::string_view className, std::vector<JavaValue> args);
  // A handle the Java side can hold and call for a managed proxy.
  static JavaObject ForProxy(std::shared_ptr<JavaProxy> proxy);

  // Lets this reference go; the handle reads null afterwards. Safe on any thread.
  void Release() noexcept;
  bool IsNull() const noexcept { return _instance == nullptr; }
  explicit operator bool() const noexcept { return _instance != nullptr; }
  bool IsSameObject(const JavaObject& other) const noexcept { return _instance == other._instance; }

  // The class facts of the object. A proxy's class is "$Proxy", a java.lang.reflect.Proxy.
  const std::string& ClassName() const;
  // The interfaces its class implements itself (not those of its superclasses).
  std::vector<std::string> Interfaces() const;
  // Superclass names, nearest first, ending with "java.lang.Object".
  std::vector<std::string> Superclasses() const;
  // Its class, a superclass, or an interface of any of them.
  bool IsInstanceOf(std::string_view classOrInterface) const;

  template <class R = void, class... A>
  R Call(std::string_view method, A&&... args) const;
  JavaValue CallWith(std::string_view method, std::vector<JavaValue> args) const;
  template <class R>
  R Get(std::string_view field) const;
  JavaValue GetField(std::string_view field) const;
  void SetField(std::string_view field, JavaValue value) const;

  // For the Java side's own code: the state of an object of one of its classes, else null.
  template <class T>
  std::shared_ptr<T> StateAs() const;
  std::shared_ptr<JavaProxy> Proxy() const;

 private:
  friend class JavaClass;
  explicit JavaObject(std::shared_ptr<detail::Instance> instance) noexcept;
  std::shared_ptr<JavaState> State() const;

  std::shared_ptr<detail::Instance> _instance;
};

// A handle to a registered class: its constructors, static methods and static fields.
class JavaClass {
 public:
  JavaClass() noexcept = default;
  JavaClass(const JavaClass& other);
  JavaClass(JavaClass&& other) noexcept;
  JavaClass& operator=(const JavaClass& other);
  JavaClass& operator=(JavaClass&& other) noexcept;
  ~JavaClass();

  // Throws "java.lang.ClassNotFoundException" for a name nothing registered.
  static JavaClass Find(std::string_view name);

  void Release() noexcept;
  bool IsNull() const noexcept { return _class == nullptr; }
  explicit operator bool() const noexcept { return _class != nullptr; }

  const std::string& Name() const;
  // "" for java.lang.Object.
  const std::string& Superclass() const;
  const std::vector<std::string>& Interfaces() const;

  template <class... A>
  JavaObject New(A&&... args) const;
  JavaObject NewWith(std::vector<JavaValue> args) const;
  // An object of this class around state the Java side made itself (no constructor runs).
  JavaObject Wrap(std::shared_ptr<JavaState> state) const;

  template <class R = void, class... A>
  R CallStatic(std::string_view method, A&&... args) const;
  JavaValue CallStaticWith(std::string_view method, std::vector<JavaValue> args) const;
  template <class R>
  R GetStatic(std::string_view field) const;
  JavaValue GetStaticField(std::string_view field) const;
  void SetStaticField(std::string_view field, JavaValue value) const;

 private:
  explicit JavaClass(std::shared_ptr<const detail::ClassInfo> info) noexcept;
  const detail::ClassInfo& Info() const;

  std::shared_ptr<const detail::ClassInfo> _class;
};

class JavaValue {
 public:
  using Storage = std::variant<std::nullptr_t, bool, int32_t, int64_t, float, double, std::string,
                               std::vector<std::string>, JavaObject>;

  JavaValue() noexcept : _value(nullptr) {}
  JavaValue(std::nullptr_t) noexcept : _value(nullptr) {}
  JavaValue(bool value) noexcept : _value(value) {}
  JavaValue(int32_t value) noexcept : _value(value) {}
  JavaValue(int64_t value) noexcept : _value(value) {}
  JavaValue(float value) noexcept : _value(value) {}
  JavaValue(double value) noexcept : _value(value) {}
  JavaValue(std::string value) noexcept : _value(std::move(value)) {}
  JavaValue(std::string_view value) : _value(std::string(value)) {}
  JavaValue(const char* value) : _value(std::string(value)) {}
  JavaValue(std::vector<std::string> value) noexcept : _value(std::move(value)) {}
  // A null handle is the null value.
  JavaValue(JavaObject value) noexcept;
  // A missing text is null.
  JavaValue(std::optional<std::string> value) noexcept;

  JavaKind Kind() const noexcept;
  bool IsNull() const noexcept { return std::holds_alternative<std::nullptr_t>(_value); }
  template <class T>
  const T* If() const noexcept {
    return std::get_if<T>(&_value);
  }
  const Storage& Raw() const noexcept { return _value; }

  // The value as T, or "java.lang.ClassCastException" (null as std::string: NullPointerException).
  template <class T>
  T As() const;

 private:
  Storage _value;
};

namespace detail {

[[noreturn]] void ThrowCast(JavaKind from, const char* to);
[[noreturn]] void ThrowNull(const char* to);

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
constexpr JavaKind KindOfType() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<U>) return JavaKind::Void;
  else if constexpr (std::is_same_v<U, bool>) return JavaKind::Boolean;
  else if constexpr (std::is_same_v<U, int32_t>) return JavaKind::Int;
  else if constexpr (std::is_same_v<U, int64_t>) return JavaKind::Long;
  else if constexpr (std::is_same_v<U, float>) return JavaKind::Float;
  else if constexpr (std::is_same_v<U, double>) return JavaKind::Double;
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::optional<std::string>>)
    return JavaKind::String;
  else if constexpr (std::is_same_v<U, std::vector<std::string>>) return JavaKind::StringArray;
  else if constexpr (std::is_same_v<U, JavaObject>) return JavaKind::Object;
  else if constexpr (std::is_same_v<U, JavaValue>) return JavaKind::Any;
  else static_assert(kAlwaysFalse<U>, "not a type that crosses the seam");
}

template <class T>
inline constexpr JavaKind kKindOf = KindOfType<T>();

template <class... A>
std::vector<JavaValue> Pack(A&&... args) {
  std::vector<JavaValue> packed;
  packed.reserve(sizeof...(A));
  (packed.emplace_back(std::forward<A>(args)), ...);
  return packed;
}

}  // namespace detail

template <class T>
T JavaValue::As() const {
  if constexpr (std::is_same_v<T, JavaValue>) {
    return *this;
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (IsNull()) return std::nullopt;
    if (const auto* text = If<std::string>()) return *text;
    detail::ThrowCast(Kind(), "String");
  } else if constexpr (std::is_same_v<T, JavaObject>) {
    if (IsNull()) return JavaObject();
    if (const auto* object = If<JavaObject>()) return *object;
    detail::ThrowCast(Kind(), "Object");
  } else {
    if (const auto* value = If<T>()) return *value;
    if (IsNull() && (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<std::string>>)) {
      detail::ThrowNull(JavaKindName(detail::kKindOf<T>));
    }
    detail::ThrowCast(Kind(), JavaKindName(detail::kKindOf<T>));
  }
}

template <class... A>
JavaObject JavaObject::New(std::string_view className, A&&... args) {
  return NewWith(className, detail::Pack(std::forward<A>(args)...));
}

template <class R, class... A>
R JavaObject::Call(std::string_view method, A&&... args) const {
  JavaValue result = CallWith(method, detail::Pack(std::forward<A>(args)...));
  if constexpr (!std::is_void_v<R>) return result.As<R>();
}

template <class R>
R JavaObject::Get(std::string_view field) const {
  return GetField(field).As<R>();
}

template <class T>
std::shared_ptr<T> JavaObject::StateAs() const {
  return std::dynamic_pointer_cast<T>(State());
}

template <class... A>
JavaObject JavaClass::New(A&&... args) const {
  return NewWith(detail::Pack(std::forward<A>(args)...));
}

template <class R, class... A>
R JavaClass::CallStatic(std::string_view method, A&&... args) const {
  JavaValue result = CallStaticWith(method, detail::Pack(std::forward<A>(args)...));
  if constexpr (!std::is_void_v<R>) return result.As<R>();
}

template <class R>
R JavaClass::GetStatic(std::string_view field) const {
  return GetStaticField(field).As<R>();
}

}  // namespace platform::native
