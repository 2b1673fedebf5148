/*
 * Carries out name-based calls, field access and construction on Java-side objects, and counts the
 * live handles to them. A handle shares an Instance, which pairs a class with its C++ state or
 * else holds a proxy. Class members are searched for in the class and then along its superclass
 * chain, and the body found runs through RunBody, so what C++ code throws reaches the caller as a
 * JavaException. The chain is cached in the class and rebuilt when the registry generation
 * changes. Calls check thread attachment first, then null, then the member.
 */
#include "platform/native/JavaObject.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaProxy.h"
#include "platform/native/JavaVm.h"

namespace platform::native {

namespace detail {

// Counts non-null JavaObject and JavaClass handles, not instances: three handles to one object
// count three.
extern std::atomic<int64_t> gLiveHandles;

// Either cls and state are both set or proxy alone is, and a null cls is the test for a proxy
// throughout. Holding cls keeps an object on the class it was made with, even after another is
// registered under that name.
struct Instance {
  std::shared_ptr<const ClassInfo> cls;  // null for a proxy
  std::shared_ptr<JavaState> state;
  std::shared_ptr<JavaProxy> proxy;
};

void ThrowCast(JavaKind from, const char* to) {
  throw JavaException("java.lang.ClassCastException", std::string(JavaKindName(from)) + " cannot be cast to " + to);
}

void ThrowNull(const char* to) {
  throw JavaException("java.lang.NullPointerException", std::string("null where a ") + to + " is required");
}

void ThrowWrongState() {
  throw JavaException("java.lang.IllegalArgumentException",
                      "the object is not an instance of the class that declares the member");
}

// Kinds must match exactly, with no widening: an int argument does not fit a long parameter. Null
// fits reference parameters but no primitive, and Any takes references only, so a number has to be
// boxed to go there.
bool Fits(JavaKind param, const JavaValue& value) {
  const JavaKind kind = value.Kind();
  switch (param) {
    case JavaKind::Any:
      return kind == JavaKind::Null || kind == JavaKind::String || kind == JavaKind::StringArray ||
             kind == JavaKind::Object;
    case JavaKind::Object:
      return kind == JavaKind::Null || kind == JavaKind::Object;
    case JavaKind::String:
    case JavaKind::StringArray:
      return kind == param || kind == JavaKind::Null;
    default:
      return kind == param;
  }
}

template <class M>
const M* ResolveIn(const std::vector<M>& overloads, std::span<const JavaValue> args) {
  // The first fitting overload in registration order wins, not the most specific one. With (Any)
  // registered before (String), a String argument runs the (Any) body, so a narrower overload is
  // reached only when registered first.
  for (const M& overload : overloads) {
    if (overload.params.size() != args.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < args.size() && fits; ++i) fits = Fits(overload.params[i], args[i]);
    if (fits) return &overload;
  }
  return nullptr;
}

const MethodInfo* Resolve(const std::vector<MethodInfo>& overloads, std::span<const JavaValue> args) {
  return ResolveIn(overloads, args);
}

const ConstructorInfo* Resolve(const std::vector<ConstructorInfo>& overloads, std::span<const JavaValue> args) {
  return ResolveIn(overloads, args);
}

std::string SignatureText(std::string_view name, std::span<const JavaValue> args) {
  std::string text(name);
  text += "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += JavaKindName(args[i].Kind());
  }
  text += ")";
  return text;
}

void ThrowNoMethod(std::string_view kind, std::string_view name, std::span<const JavaValue> args,
                   const std::string& className) {
  throw JavaException("java.lang.NoSuchMethodError",
                      "no " + std::string(kind) + " " + SignatureText(name, args) + " in class " + className);
}

}  // namespace detail

namespace {

const std::string kProxyClass = "$Proxy";
const std::vector<std::string> kProxySuperclasses = {"java.lang.reflect.Proxy", "java.lang.Object"};

void Count(int64_t delta) { detail::gLiveHandles.fetch_add(delta, std::memory_order_relaxed); }

[[noreturn]] void ThrowNoField(std::string_view kind, std::string_view name, const std::string& className) {
  throw JavaException("java.lang.NoSuchFieldError",
                      std::string("no ") + std::string(kind) + " " + std::string(name) + " in class " + className);
}

// Runs a Java-side body: Java exceptions pass as they are, anything else becomes a RuntimeException.
template <class F>
decltype(auto) RunBody(F&& body) {
  // JavaException derives from std::runtime_error, so its handler must come before the
  // std::exception one; otherwise a ClassCastException thrown in a body would reach the caller as
  // a RuntimeException.
  try {
    return body();
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& e) {
    throw JavaException("java.lang.RuntimeException", e.what());
  } catch (...) {
    throw JavaException("java.lang.RuntimeException", "a native method failed");
  }
}

// The superclasses of a class, resolved once per registry generation.
std::shared_ptr<const detail::ResolvedChain> Chain(const detail::ClassInfo& cls) {
  // Read before the walk: if the registry changes meanwhile, the result carries the old number and
  // the next call resolves again.
  const uint64_t generation = detail::RegistryGeneration();
  std::shared_ptr<const detail::ResolvedChain> cached = cls.chain.load(std::memory_order_acquire);
  if (cached && cached->generation == generation) return cached;
  auto fresh = std::make_shared<detail::ResolvedChain>();
  fresh->generation = generation;
  std::string next = cls.superclass;
  // For the engine's activity class the walk gives the names android.app.Activity and
  // java.lang.Object and both their infos; the empty superclass of java.lang.Object ends it. An
  // unregistered superclass still gets into names but has no info to add to classes.
  for (int depth = 0; !next.empty() && depth < 64; ++depth) {
    fresh->names.push_back(next);
    auto info = detail::FindClassInfo(next);
    if (!info) {
      // A superclass known by name only ends the walk at java.lang.Object.
      if (next != "java.lang.Object") fresh->names.push_back("java.lang.Object");
      break;
    }
    // A class that comes round again (a registration mistake) ends the walk, and no cache holds itself.
    if (info.get() == &cls ||
        std::any_of(fresh->classes.begin(), fresh->classes.end(), [&](const auto& seen) { return seen == info; })) {
      break;
    }
    next = info->superclass;
    fresh->classes.push_back(std::move(info));
  }
  cls.chain.store(fresh, std::memory_order_release);
  return fresh;
}

// The class and its superclasses, nearest first.
template <class Visit>
bool ForChain(const std::shared_ptr<const detail::ClassInfo>& start, Visit&& visit) {
  if (!start) return false;
  if (visit(*start)) return true;
  // The local pointer keeps these infos alive during the visit even if another thread replaces the
  // cached chain.
  const auto chain = Chain(*start);
  for (const auto& info : chain->classes)
    if (visit(*info)) return true;
  return false;
}

// A member looked up along the chain: the first class that declares a matching overload.
template <class Table, class Overloads = typename Table::mapped_type>
auto FindMember(const std::shared_ptr<const detail::ClassInfo>& cls, Table detail::ClassInfo::*table,
                std::string_view name, std::span<const JavaValue> args) {
  const typename Overloads::value_type* found = nullptr;
  ForChain(cls, [&](const detail::ClassInfo& info) {
    const Table& members = info.*table;
    auto it = members.find(name);
    // A class that has the name but no fitting overload leaves found null, so the walk goes on:
    // with log(String) here and log(int) in the superclass, a call with an int reaches the
    // superclass.
    if (it != members.end()) found = detail::Resolve(it->second, args);
    return found != nullptr;
  });
  return found;
}

const detail::FieldInfo* FindField(const std::shared_ptr<const detail::ClassInfo>& cls,
                                   detail::FieldTable detail::ClassInfo::*table, std::string_view name) {
  const detail::FieldInfo* found = nullptr;
  // Only the name decides, so a field hides one of the same name higher up even when their kinds
  // differ.
  ForChain(cls, [&](const detail::ClassInfo& info) {
    const detail::FieldTable& fields = info.*table;
    auto it = fields.find(name);
    if (it != fields.end()) found = &it->second;
    return found != nullptr;
  });
  return found;
}

// Superclass names, nearest first, ending with java.lang.Object.
const std::vector<std::string>& SuperclassNames(const detail::ClassInfo& cls,
                                                std::shared_ptr<const detail::ResolvedChain>& holder) {
  // The returned reference points into the chain, so the caller's holder must stay alive while the
  // names are read.
  holder = Chain(cls);
  return holder->names;
}

// What java.lang.Object gives every object whose class does not declare it: "Name@hash", the
// identity hash and identity equality.
std::optional<JavaValue> ObjectMethod(const detail::Instance& instance, std::string_view method,
                                      std::span<const JavaValue> args) {
  // Copies of a handle share the Instance and so the hash. An Instance at address 0x1234567890
  // shifts to 0x123456789, keeps the low 32 bits and prints as @23456789.
  const auto identity = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&instance) >> 4);
  if (method == "toString" && args.empty()) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "%x", static_cast<unsigned>(identity));
    // CallWith hands calls on a proxy to the proxy and never comes here with one, so cls is set.
    return JavaValue(instance.cls->name + "@" + hash);
  }
  if (method == "hashCode" && args.empty()) return JavaValue(identity);
  if (method == "equals" && args.size() == 1 && detail::Fits(JavaKind::Any, args[0])) {
    const JavaObject* other = args[0].If<JavaObject>();
    // States are compared, not handles, so two handles to one object are equal; null and texts
    // give a null other and compare false.
    return JavaValue(other != nullptr && other->StateAs<JavaState>().get() == instance.state.get());
  }
  return std::nullopt;
}

}  // namespace

JavaState::~JavaState() = default;

const char* JavaKindName(JavaKind kind) {
  switch (kind) {
    case JavaKind::Void: return "void";
    case JavaKind::Null: return "null";
    case JavaKind::Boolean: return "boolean";
    case JavaKind::Int: return "int";
    case JavaKind::Long: return "long";
    case JavaKind::Float: return "float";
    case JavaKind::Double: return "double";
    case JavaKind::String: return "String";
    case JavaKind::StringArray: return "String[]";
    case JavaKind::Object: return "Object";
    case JavaKind::Any: return "Object";
  }
  return "?";
}

// ---- JavaValue

JavaValue::JavaValue(JavaObject value) noexcept {
  // A null handle is stored as the null alternative, so Kind reports Null and the value fits a
  // String parameter too.
  if (value.IsNull()) {
    _value = nullptr;
  } else {
    _value = std::move(value);
  }
}

JavaValue::JavaValue(std::optional<std::string> value) noexcept {
  if (value) {
    _value = std::move(*value);
  } else {
    _value = nullptr;
  }
}

JavaKind JavaValue::Kind() const noexcept {
  // The numbers are positions in the _value variant; reordering its alternatives could still
  // compile but report wrong kinds.
  switch (_value.index()) {
    case 0: return JavaKind::Null;
    case 1: return JavaKind::Boolean;
    case 2: return JavaKind::Int;
    case 3: return JavaKind::Long;
    case 4: return JavaKind::Float;
    case 5: return JavaKind::Double;
    case 6: return JavaKind::String;
    case 7: return JavaKind::StringArray;
    default: return JavaKind::Object;
  }
}

// ---- JavaObject

JavaObject::JavaObject(std::shared_ptr<detail::Instance> instance) noexcept : _instance(std::move(instance)) {
  if (_instance) Count(1);
}

JavaObject::JavaObject(const JavaObject& other) : _instance(other._instance) {
  if (_instance) Count(1);
}

// The count does not change: the handle moves over, and the emptied source releases nothing later.
JavaObject::JavaObject(JavaObject&& other) noexcept : _instance(std::move(other._instance)) {}

JavaObject& JavaObject::operator=(const JavaObject& other) {
  if (this != &other) {
    Release();
    _instance = other._instance;
    if (_instance) Count(1);
  }
  return *this;
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
  if (this != &other) {
    Release();
    _instance = std::move(other._instance);
  }
  return *this;
}

JavaObject::~JavaObject() { Release(); }

void JavaObject::Release() noexcept {
  // Empty handles return early, so a destructor after an explicit Release does not count down
  // twice.
  if (!_instance) return;
  _instance.reset();
  Count(-1);
}

JavaObject JavaObject::NewWith(std::string_view className, std::vector<JavaValue> args) {
  return JavaClass::Find(className).NewWith(std::move(args));
}

JavaObject JavaObject::ForProxy(std::shared_ptr<JavaProxy> proxy) {
  if (!proxy) return JavaObject();
  auto instance = std::make_shared<detail::Instance>();
  instance->proxy = std::move(proxy);
  return JavaObject(std::move(instance));
}

const std::string& JavaObject::ClassName() const {
  JavaVm::RequireAttached("getClass");
  if (!_instance) detail::ThrowNull("object");
  return _instance->cls ? _instance->cls->name : kProxyClass;
}

std::vector<std::string> JavaObject::Interfaces() const {
  JavaVm::RequireAttached("getInterfaces");
  if (!_instance) detail::ThrowNull("object");
  if (!_instance->cls) return {_instance->proxy->InterfaceName()};
  // Only what the class itself declares; inherited interfaces are left out here but count in
  // IsInstanceOf.
  return _instance->cls->interfaces;
}

std::vector<std::string> JavaObject::Superclasses() const {
  JavaVm::RequireAttached("getSuperclass");
  if (!_instance) detail::ThrowNull("object");
  if (!_instance->cls) return kProxySuperclasses;
  std::shared_ptr<const detail::ResolvedChain> holder;
  return SuperclassNames(*_instance->cls, holder);
}

bool JavaObject::IsInstanceOf(std::string_view classOrInterface) const {
  JavaVm::RequireAttached("isInstance");
  // Null is an instance of nothing, as with Java's instanceof, whereas ClassName, Interfaces and
  // Superclasses throw on it.
  if (!_instance) return false;
  if (!_instance->cls) {
    if (classOrInterface == _instance->proxy->InterfaceName() || classOrInterface == kProxyClass) return true;
    for (const auto& name : kProxySuperclasses)
      if (classOrInterface == name) return true;
    return false;
  }
  if (classOrInterface == _instance->cls->name) return true;
  std::shared_ptr<const detail::ResolvedChain> holder;
  // Names are compared without needing their classes, so a superclass that was never registered
  // still matches.
  for (const auto& name : SuperclassNames(*_instance->cls, holder))
    if (name == classOrInterface) return true;
  return ForChain(_instance->cls, [&](const detail::ClassInfo& info) {
    for (const auto& name : info.interfaces)
      if (name == classOrInterface) return true;
    return false;
  });
}

JavaValue JavaObject::CallWith(std::string_view method, std::vector<JavaValue> args) const {
  JavaVm::RequireAttached(method);
  if (!_instance) detail::ThrowNull("object");
  if (!_instance->cls) {
    JavaProxy& proxy = *_instance->proxy;
    // The proxy gets every method, toString and equals included; the java.lang.Object defaults are
    // not applied.
    return RunBody([&] { return proxy.Invoke(method, args); });
  }
  const detail::MethodInfo* found = FindMember(_instance->cls, &detail::ClassInfo::methods, method, args);
  if (!found) {
    // Tried after the chain, so a class that declares its own toString, hashCode or equals
    // overrides the default.
    if (auto inherited = ObjectMethod(*_instance, method, args)) return *inherited;
    detail::ThrowNoMethod("method", method, args, _instance->cls->name);
  }
  // args stays alive in this frame until the body returns, which bodies need because they may
  // receive texts by reference into it.
  return RunBody([&] { return found->body(_instance->state.get(), args); });
}

JavaValue JavaObject::GetField(std::string_view field) const {
  JavaVm::RequireAttached(field);
  if (!_instance) detail::ThrowNull("object");
  if (!_instance->cls) ThrowNoField("field", field, kProxyClass);
  const detail::FieldInfo* found = FindField(_instance->cls, &detail::ClassInfo::fields, field);
  if (!found) ThrowNoField("field", field, _instance->cls->name);
  return RunBody([&] { return found->get(_instance->state.get()); });
}

void JavaObject::SetField(std::string_view field, JavaValue value) const {
  JavaVm::RequireAttached(field);
  if (!_instance) detail::ThrowNull("object");
  if (!_instance->cls) ThrowNoField("field", field, kProxyClass);
  const detail::FieldInfo* found = FindField(_instance->cls, &detail::ClassInfo::fields, field);
  if (!found) ThrowNoField("field", field, _instance->cls->name);
  // Existence is checked first, then finality, then kind, so a wrong value for a final field
  // reports the field as final.
  if (!found->set) throw JavaException("java.lang.IllegalAccessException", "field " + std::string(field) + " is final");
  // Checked here so the setter sees only a fitting kind: an int given to a long field fails with
  // "int cannot be cast to long".
  if (!detail::Fits(found->kind, value)) detail::ThrowCast(value.Kind(), JavaKindName(found->kind));
  RunBody([&] { found->set(_instance->state.get(), value); });
}

std::shared_ptr<JavaState> JavaObject::State() const { return _instance ? _instance->state : nullptr; }

std::shared_ptr<JavaProxy> JavaObject::Proxy() const { return _instance ? _instance->proxy : nullptr; }

// ---- JavaClass

JavaClass::JavaClass(std::shared_ptr<const detail::ClassInfo> info) noexcept : _class(std::move(info)) {
  if (_class) Count(1);
}

JavaClass::JavaClass(const JavaClass& other) : _class(other._class) {
  if (_class) Count(1);
}

JavaClass::JavaClass(JavaClass&& other) noexcept : _class(std::move(other._class)) {}

JavaClass& JavaClass::operator=(const JavaClass& other) {
  if (this != &other) {
    Release();
    _class = other._class;
    if (_class) Count(1);
  }
  return *this;
}

JavaClass& JavaClass::operator=(JavaClass&& other) noexcept {
  if (this != &other) {
    Release();
    _class = std::move(other._class);
  }
  return *this;
}

JavaClass::~JavaClass() { Release(); }

void JavaClass::Release() noexcept {
  if (!_class) return;
  _class.reset();
  Count(-1);
}

JavaClass JavaClass::Find(std::string_view name) {
  JavaVm::RequireAttached("FindClass");
  auto info = detail::FindClassInfo(name);
  // A handle from here is never null, and it stays on this class info if the name is registered
  // again.
  if (!info) throw JavaException("java.lang.ClassNotFoundException", std::string(name));
  return JavaClass(std::move(info));
}

// The shared null check for class handles: a released or moved-from handle throws
// NullPointerException here.
const detail::ClassInfo& JavaClass::Info() const {
  if (!_class) detail::ThrowNull("class");
  return *_class;
}

const std::string& JavaClass::Name() const { return Info().name; }
const std::string& JavaClass::Superclass() const { return Info().superclass; }
const std::vector<std::string>& JavaClass::Interfaces() const { return Info().interfaces; }

JavaObject JavaClass::NewWith(std::vector<JavaValue> args) const {
  JavaVm::RequireAttached("<init>");
  const detail::ClassInfo& info = Info();
  // Constructors are not inherited: the superclass chain is not searched, and a class registered
  // without one gets its objects only through Wrap.
  const detail::ConstructorInfo* found = detail::Resolve(info.constructors, args);
  if (!found) detail::ThrowNoMethod("constructor", "<init>", args, info.name);
  std::shared_ptr<JavaState> state = RunBody([&] { return found->make(args); });
  // Refusing null state keeps the rule that an instance with a class also has state.
  if (!state) throw JavaException("java.lang.RuntimeException", "the constructor of " + info.name + " made nothing");
  auto instance = std::make_shared<detail::Instance>();
  instance->cls = _class;
  instance->state = std::move(state);
  return JavaObject(std::move(instance));
}

JavaObject JavaClass::Wrap(std::shared_ptr<JavaState> state) const {
  JavaVm::RequireAttached("Wrap");
  Info();
  // Unlike NewWith, null state gives a null object rather than an error.
  if (!state) return JavaObject();
  auto instance = std::make_shared<detail::Instance>();
  instance->cls = _class;
  // The C++ type of state is not compared with the class here; a mismatch surfaces as an
  // IllegalArgumentException when a bound member runs.
  instance->state = std::move(state);
  return JavaObject(std::move(instance));
}

JavaValue JavaClass::CallStaticWith(std::string_view method, std::vector<JavaValue> args) const {
  JavaVm::RequireAttached(method);
  const detail::ClassInfo& info = Info();
  const detail::MethodInfo* found = FindMember(_class, &detail::ClassInfo::staticMethods, method, args);
  if (!found) detail::ThrowNoMethod("static method", method, args, info.name);
  return RunBody([&] { return found->body(nullptr, args); });
}

JavaValue JavaClass::GetStaticField(std::string_view field) const {
  JavaVm::RequireAttached(field);
  const detail::ClassInfo& info = Info();
  const detail::FieldInfo* found = FindField(_class, &detail::ClassInfo::staticFields, field);
  if (!found) ThrowNoField("static field", field, info.name);
  // The getter runs on each read, so a static field can change value without a write through
  // SetStaticField.
  return RunBody([&] { return found->get(nullptr); });
}

void JavaClass::SetStaticField(std::string_view field, JavaValue value) const {
  JavaVm::RequireAttached(field);
  const detail::ClassInfo& info = Info();
  const detail::FieldInfo* found = FindField(_class, &detail::ClassInfo::staticFields, field);
  if (!found) ThrowNoField("static field", field, info.name);
  if (!found->set) throw JavaException("java.lang.IllegalAccessException", "field " + std::string(field) + " is final");
  // The StaticField binding passes the value to the setter as it is, with no check of its own, so
  // the kind has to be settled here.
  if (!detail::Fits(found->kind, value)) detail::ThrowCast(value.Kind(), JavaKindName(found->kind));
  RunBody([&] { found->set(nullptr, value); });
}

}  // namespace platform::native
