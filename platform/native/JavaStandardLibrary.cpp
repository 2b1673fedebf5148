/*
 * Registers C++ counterparts of Java's boxes, maps, lists, iterators and direct buffer with the
 * seam, and gives C++ code functions that make and read such objects without a method call. The
 * data sits in JavaState structs: calls from the Java side reach it through the lambdas bound in
 * Register, while the jdk functions reach the same state through StateAs, so both see one content.
 * Entry sets and iterators share ownership of the map or list they walk. The making functions look
 * their class up by name and wrap finished state in it, so they need Register's classes in the
 * registry and run no constructor.
 */
#include "platform/native/JavaStandardLibrary.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/native/JavaBulkRead.h"
#include "platform/native/JavaClassBuilder.h"

namespace platform::native {
namespace {

// BoxAs compares the box class names by address, not by text. Pass these constants themselves: an
// equal text at another address would take a cache slot of its own.
constexpr const char* kInteger = "java.lang.Integer";
constexpr const char* kLong = "java.lang.Long";
constexpr const char* kShort = "java.lang.Short";
constexpr const char* kByte = "java.lang.Byte";
constexpr const char* kFloat = "java.lang.Float";
constexpr const char* kDouble = "java.lang.Double";
constexpr const char* kBoolean = "java.lang.Boolean";
constexpr const char* kHashMap = "java.util.HashMap";
constexpr const char* kMapBuilder = "kotlin.collections.builders.MapBuilder";
constexpr const char* kEntrySet = "java.util.HashMap$EntrySet";
constexpr const char* kEntryIterator = "java.util.HashMap$EntryIterator";
constexpr const char* kNode = "java.util.HashMap$Node";
constexpr const char* kArrayList = "java.util.ArrayList";
constexpr const char* kArraysList = "java.util.Arrays$ArrayList";
constexpr const char* kListBuilder = "kotlin.collections.builders.ListBuilder";
constexpr const char* kListIterator = "java.util.ArrayList$Itr";
constexpr const char* kDirectBuffer = "java.nio.DirectByteBuffer";

// A boxed primitive: Int (also for shorts and bytes), Long, Float, Double or Boolean.
struct Boxed : JavaState {
  explicit Boxed(JavaValue v) : value(std::move(v)) {}
  JavaValue value;
};

[[noreturn]] void ThrowJava(const char* type, const std::string& message) { throw JavaException(type, message); }

// Only the four numeric kinds convert; a boolean, a text or null ends in ClassCastException. A
// long beyond 2^53 may lose its low digits here, which is why AsLong reads integers before it
// comes to this.
double AsDouble(const JavaValue& value) {
  if (const auto* v = value.If<int32_t>()) return *v;
  if (const auto* v = value.If<int64_t>()) return static_cast<double>(*v);
  if (const auto* v = value.If<float>()) return *v;
  if (const auto* v = value.If<double>()) return *v;
  ThrowJava("java.lang.ClassCastException", "not a number");
}

// Integers return exactly, without passing through double. Only float and double values reach the
// narrowing below.
int64_t AsLong(const JavaValue& value) {
  if (const auto* v = value.If<int32_t>()) return *v;
  if (const auto* v = value.If<int64_t>()) return *v;
  // Java's narrowing of a floating value: NaN is 0, out of range saturates.
  const double d = AsDouble(value);
  // NaN has to be caught first: it fails both range comparisons and would reach the cast, which is
  // undefined for it.
  if (std::isnan(d)) return 0;
  // The bound is 2^63. INT64_MAX itself has no exact double, so the test is "at or above 2^63":
  // 1e19 gives INT64_MAX, and the cast below sees only values that fit.
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

// This text is also the equality and hash key of boxed values, so a change of format changes which
// boxes are equal. Float and double go to separate functions because the shortest digits depend on
// the type: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612".
std::string NumberText(const JavaValue& value) {
  if (const auto* v = value.If<bool>()) return *v ? "true" : "false";
  if (const auto* v = value.If<int32_t>()) return std::to_string(*v);
  if (const auto* v = value.If<int64_t>()) return std::to_string(*v);
  if (const auto* v = value.If<float>()) return jdk::FloatText(*v);
  if (const auto* v = value.If<double>()) return jdk::DoubleText(*v);
  return "null";
}

// Java's equals for map keys: texts and boxed values by value (and class), objects by identity.
bool KeyEquals(const JavaValue& a, const JavaValue& b) {
  // Null equals only null, so a map can hold one null key.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (const auto* text = a.If<std::string>()) {
    const auto* other = b.If<std::string>();
    return other && *text == *other;
  }
  const auto* objectA = a.If<JavaObject>();
  const auto* objectB = b.If<JavaObject>();
  if (objectA && objectB) {
    if (objectA->IsSameObject(*objectB)) return true;
    auto boxedA = objectA->StateAs<Boxed>();
    auto boxedB = objectB->StateAs<Boxed>();
    // The class has to match as well as the text, since Integer, Short and Byte boxes all hold an
    // int: Integer 1 is not Long 1 or Short 1. Comparing texts makes NaN equal to itself and keeps
    // 0.0 apart from -0.0, as Double.equals does.
    return boxedA && boxedB && objectA->ClassName() == objectB->ClassName() &&
           NumberText(boxedA->value) == NumberText(boxedB->value);
  }
  // A handle never equals a raw value, and raw values of different kinds differ: int 1 is not long
  // 1.
  if (objectA || objectB || a.Kind() != b.Kind()) return false;
  if (const auto* names = a.If<std::vector<std::string>>()) return names == b.If<std::vector<std::string>>();
  return NumberText(a) == NumberText(b);
}

using Entries = std::vector<std::pair<JavaValue, JavaValue>>;

// Entries stay in insertion order, which is the order of iteration and of the text form. No method
// here removes an entry, so the positions in textKeys stay valid; code that erased or reordered
// entries would have to renumber them.
struct MapState : JavaState, std::enable_shared_from_this<MapState> {
  Entries entries;
  std::unordered_map<std::string, std::size_t> textKeys;  // position of each text key

  // Text keys are answered by the index alone, so each text key in entries must also be in
  // textKeys. Other keys, null included, take a linear scan with KeyEquals.
  std::optional<std::size_t> Find(const JavaValue& key) const {
    if (const auto* text = key.If<std::string>()) {
      auto it = textKeys.find(*text);
      if (it == textKeys.end()) return std::nullopt;
      return it->second;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (KeyEquals(entries[i].first, key)) return i;
    return std::nullopt;
  }
  JavaValue Put(JavaValue key, JavaValue value) {
    // A known key keeps its place and its first key object; only the value changes, and the old
    // one is returned as Map.put does.
    if (auto at = Find(key)) return std::exchange(entries[*at].second, std::move(value));
    // The index entry comes before the append: entries.size() is still the position the pair is
    // about to take (2 for the third pair), and the key's text has not been moved away yet.
    if (const auto* text = key.If<std::string>()) textKeys.emplace(*text, entries.size());
    entries.emplace_back(std::move(key), std::move(value));
    return JavaValue();
  }
  // A missing key and a key mapped to null both give null; containsKey tells them apart.
  JavaValue Get(const JavaValue& key) const {
    auto at = Find(key);
    return at ? entries[*at].second : JavaValue();
  }
};

struct EntrySetState : JavaState {
  explicit EntrySetState(std::shared_ptr<MapState> m) : map(std::move(m)) {}
  std::shared_ptr<MapState> map;
};

struct EntryIteratorState : JavaState {
  explicit EntryIteratorState(std::shared_ptr<MapState> m) : map(std::move(m)) {}
  std::shared_ptr<MapState> map;
  // A position rather than a vector iterator, so it stays usable when a put makes the vector grow.
  std::size_t next = 0;
};

// Holds its own key and value, so a later put into the map does not change a node already handed
// out.
struct NodeState : JavaState {
  NodeState(JavaValue k, JavaValue v) : key(std::move(k)), value(std::move(v)) {}
  JavaValue key;
  JavaValue value;
};

struct ListState : JavaState, std::enable_shared_from_this<ListState> {
  explicit ListState(std::vector<JavaValue> values = {}, bool fixed = false)
      : items(std::move(values)), fixedSize(fixed) {}
  std::vector<JavaValue> items;
  // True for lists made by NewArraysList. Both ways of appending, the "add" method and jdk::Add,
  // check it.
  bool fixedSize;
};

struct BufferState : JavaState {
  explicit BufferState(std::string b) : bytes(std::move(b)) {}
  std::string bytes;
};

struct ListIteratorState : JavaState {
  explicit ListIteratorState(std::shared_ptr<ListState> l) : list(std::move(l)) {}
  std::shared_ptr<ListState> list;
  std::size_t next = 0;
};

// Gives Java's map layout, for example "{a=1, b=null}". Keys and values go through jdk::ToString,
// which comes back here for nested maps.
std::string MapText(const MapState& map) {
  std::string text = "{";
  for (std::size_t i = 0; i < map.entries.size(); ++i) {
    if (i) text += ", ";
    text += jdk::ToString(map.entries[i].first);
    text += '=';
    text += jdk::ToString(map.entries[i].second);
  }
  return text + "}";
}

std::string ListText(const ListState& list) {
  std::string text = "[";
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (i) text += ", ";
    text += jdk::ToString(list.items[i]);
  }
  return text + "]";
}

const JavaValue& ItemAt(const ListState& list, int32_t index) {
  // The sign is tested before the cast, because -1 as size_t would become a huge number and the
  // message should show the index the caller passed.
  if (index < 0 || static_cast<std::size_t>(index) >= list.items.size()) {
    ThrowJava("java.lang.IndexOutOfBoundsException",
              "Index " + std::to_string(index) + " out of bounds for length " + std::to_string(list.items.size()));
  }
  return list.items[static_cast<std::size_t>(index)];
}

// The entries of any java.util.Map, read through its own entry set when it is not one of ours.
Entries CopyEntries(const JavaObject& source) {
  if (source.IsNull()) ThrowJava("java.lang.NullPointerException", "the map to copy is null");
  // Our own maps are copied straight from their state, whichever class name they carry. The copy
  // belongs to the caller, which may move from it.
  if (auto map = source.StateAs<MapState>()) return map->entries;
  if (!source.IsInstanceOf("java.util.Map")) {
    ThrowJava("java.lang.ClassCastException", source.ClassName() + " cannot be cast to java.util.Map");
  }
  Entries entries;
  // Any other map is read through Java's own protocol: entrySet, iterator, then hasNext and next
  // until the end. A map class registered elsewhere needs these methods, and its entries need
  // getKey and getValue.
  JavaObject iterator = source.Call<JavaObject>("entrySet").Call<JavaObject>("iterator");
  while (iterator.Call<bool>("hasNext")) {
    JavaObject entry = iterator.Call<JavaObject>("next");
    entries.emplace_back(entry.Call<JavaValue>("getKey"), entry.Call<JavaValue>("getValue"));
  }
  return entries;
}

template <class Builder>
void AddBoxedMembers(Builder& builder) {
  // The seam has no short or byte kind, so shortValue and byteValue narrow and then widen back to
  // int: 70000 gives 4464 as a short, and 200 gives -56 as a byte. The hash is taken from the text
  // that "equals" compares, so equal boxes have equal hashes.
  builder.Method("intValue", [](Boxed& self) { return static_cast<int32_t>(AsLong(self.value)); })
      .Method("longValue", [](Boxed& self) { return AsLong(self.value); })
      .Method("shortValue", [](Boxed& self) { return static_cast<int32_t>(static_cast<int16_t>(AsLong(self.value))); })
      .Method("byteValue", [](Boxed& self) { return static_cast<int32_t>(static_cast<int8_t>(AsLong(self.value))); })
      .Method("floatValue", [](Boxed& self) { return static_cast<float>(AsDouble(self.value)); })
      .Method("doubleValue", [](Boxed& self) { return AsDouble(self.value); })
      .Method("toString", [](Boxed& self) { return NumberText(self.value); })
      .Method("hashCode", [](Boxed& self) { return static_cast<int32_t>(std::hash<std::string>()(NumberText(self.value))); });
}

// `kind` selects the Java parameter type of the constructor, while `make` turns the argument into
// the stored value. The conversions and toString are not added here; number classes inherit them
// from java.lang.Number.
void RegisterNumber(const char* name, std::function<std::shared_ptr<Boxed>(const JavaValue&)> make, JavaKind kind) {
  JavaClassBuilder<Boxed> builder(name);
  builder.Extends("java.lang.Number").Implements("java.lang.Comparable");
  switch (kind) {
    case JavaKind::Int: builder.Constructor([make](int32_t v) { return make(JavaValue(v)); }); break;
    case JavaKind::Long: builder.Constructor([make](int64_t v) { return make(JavaValue(v)); }); break;
    case JavaKind::Float: builder.Constructor([make](float v) { return make(JavaValue(v)); }); break;
    case JavaKind::Double: builder.Constructor([make](double v) { return make(JavaValue(v)); }); break;
    default: break;
  }
  builder.Method("equals", [name = std::string(name)](Boxed& self, const JavaValue& other) {
    const JavaObject* object = other.If<JavaObject>();
    // The name check keeps Short 5 and Integer 5 unequal although both store an int. The lambda
    // owns a copy of the name, since it lives as long as the registered class.
    if (!object || object->ClassName() != name) return false;
    auto boxed = object->StateAs<Boxed>();
    return boxed && NumberText(boxed->value) == NumberText(self.value);
  });
  // Register moves the description out of the builder, so nothing can be added after it.
  builder.Register();
}

// Shared by HashMap and MapBuilder. The bodies run only on MapState, so a class that takes these
// members must be wrapped around that state.
template <class Builder>
void AddMapMembers(Builder& builder) {
  builder.Method("put", [](MapState& self, const JavaValue& key, const JavaValue& value) { return self.Put(key, value); })
      .Method("get", [](MapState& self, const JavaValue& key) { return self.Get(key); })
      .Method("containsKey", [](MapState& self, const JavaValue& key) { return self.Find(key).has_value(); })
      .Method("size", [](MapState& self) { return static_cast<int32_t>(self.entries.size()); })
      .Method("isEmpty", [](MapState& self) { return self.entries.empty(); })
      .Method("entrySet",
              [](MapState& self) {
                // shared_from_this needs a map already owned by a shared_ptr, which is why states
                // are always created with make_shared. The set is a live view: it keeps the map
                // alive and shows entries put later.
                return JavaClass::Find(kEntrySet).Wrap(std::make_shared<EntrySetState>(self.shared_from_this()));
              })
      .Method("toString", [](MapState& self) { return MapText(self); });
}

template <class Builder>
void AddListMembers(Builder& builder) {
  builder.Method("size", [](ListState& self) { return static_cast<int32_t>(self.items.size()); })
      .Method("isEmpty", [](ListState& self) { return self.items.empty(); })
      .Method("get", [](ListState& self, int32_t index) { return ItemAt(self, index); })
      .Method("add",
              [](ListState& self, const JavaValue& item) {
                if (self.fixedSize) ThrowJava("java.lang.UnsupportedOperationException", "a fixed-size list");
                self.items.push_back(item);
                return true;
              })
      .Method("iterator",
              [](ListState& self) {
                // Each call gives a new iterator starting at index 0, which keeps the list alive
                // on its own.
                return JavaClass::Find(kListIterator).Wrap(std::make_shared<ListIteratorState>(self.shared_from_this()));
              })
      .Method("toString", [](ListState& self) { return ListText(self); });
}

JavaObject WrapMap(const char* className, const Entries& entries) {
  auto state = std::make_shared<MapState>();
  // Going through Put builds the text index and merges duplicate keys: a=1, b=2, a=3 becomes {a=3,
  // b=2}, with the last value in the first position.
  for (const auto& [key, value] : entries) state->Put(key, value);
  return JavaClass::Find(className).Wrap(std::move(state));
}

JavaObject WrapList(const char* className, std::vector<JavaValue> items, bool fixed) {
  return JavaClass::Find(className).Wrap(std::make_shared<ListState>(std::move(items), fixed));
}

// Java's digits of a floating value: the shortest that reads back, then Double.toString's layout
// (plain from 10^-3 up to 10^7, else "d.dddE±n").
template <class F>
std::string JavaFloatingText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Zero is below 10^-3 and would otherwise come out in exponent form; signbit is needed because
  // -0.0 compares equal to 0.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  // Scientific form without a precision gives the shortest digits that read back to the same F,
  // always with one digit before the point, so digits and exponent can be split: 123.25 becomes
  // "1.2325e+02".
  auto [end, code] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (code != std::errc()) return "NaN";
  std::string text(buffer, end);
  const bool negative = text.front() == '-';
  if (negative) text.erase(0, 1);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  std::erase(digits, '.');
  const int exponent = std::stoi(text.substr(e + 1));
  const double magnitude = std::fabs(static_cast<double>(value));
  std::string out;
  if (magnitude >= 1e-3 && magnitude < 1e7) {
    // The number of digits before the decimal point. 123.25 has digits "12325" and exponent 2, so
    // the point falls after three digits and gives "123.25".
    const int point = exponent + 1;
    if (point <= 0) {
      // For 0.00123 the digits are "123" and point is -2, so two zeros follow "0." and the result
      // is "0.00123".
      out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
      // For 1200 the digits are only "12" and point is 4, so two zeros are appended, then ".0",
      // giving "1200.0".
      out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
      out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
  } else {
    // Java wants a digit after the point and an exponent without plus sign or padding: 1e7 becomes
    // "1.0E7" and 0.000015 becomes "1.5E-5".
    out = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0") + "E" + std::to_string(exponent);
  }
  return negative ? "-" + out : out;
}

}  // namespace

// Superclasses are given by name only, so a class may be registered before the one it extends, as
// the number classes are here before java.lang.Number.
void JavaStandardLibrary::Register() {
  RegisterNumber(kInteger, [](const JavaValue& v) { return std::make_shared<Boxed>(v); }, JavaKind::Int);
  RegisterNumber(kLong, [](const JavaValue& v) { return std::make_shared<Boxed>(v); }, JavaKind::Long);
  // Short and Byte take an int and narrow it before storing, so the box never holds a value
  // outside its type: new Short(70000) holds 4464.
  RegisterNumber(
      kShort, [](const JavaValue& v) { return std::make_shared<Boxed>(JavaValue(int32_t{static_cast<int16_t>(v.As<int32_t>())})); },
      JavaKind::Int);
  RegisterNumber(
      kByte, [](const JavaValue& v) { return std::make_shared<Boxed>(JavaValue(int32_t{static_cast<int8_t>(v.As<int32_t>())})); },
      JavaKind::Int);
  RegisterNumber(kFloat, [](const JavaValue& v) { return std::make_shared<Boxed>(v); }, JavaKind::Float);
  RegisterNumber(kDouble, [](const JavaValue& v) { return std::make_shared<Boxed>(v); }, JavaKind::Double);
  {
    // Number's members are declared on java.lang.Number, as Java declares them there.
    JavaClassBuilder<Boxed> number("java.lang.Number");
    number.Implements("java.io.Serializable");
    AddBoxedMembers(number);
    number.Register();
  }
  // Boolean does not extend Number and so declares its own toString and hashCode. 1231 and 1237
  // are the hash codes Java documents for true and false.
  JavaClassBuilder<Boxed>(kBoolean)
      .Implements("java.io.Serializable")
      .Implements("java.lang.Comparable")
      .Constructor([](bool v) { return std::make_shared<Boxed>(JavaValue(v)); })
      .Method("booleanValue", [](Boxed& self) { return self.value.As<bool>(); })
      .Method("toString", [](Boxed& self) { return NumberText(self.value); })
      .Method("hashCode", [](Boxed& self) { return self.value.As<bool>() ? int32_t{1231} : int32_t{1237}; })
      .Method("equals",
              [](Boxed& self, const JavaValue& other) {
                const JavaObject* object = other.If<JavaObject>();
                if (!object || object->ClassName() != kBoolean) return false;
                auto boxed = object->StateAs<Boxed>();
                return boxed && boxed->value.As<bool>() == self.value.As<bool>();
              })
      .Register();

  // These classes have no members or constructors. They supply the superclass chain and interfaces
  // that IsInstanceOf and Superclasses report for the concrete classes below.
  JavaClassBuilder<>("java.util.AbstractCollection").Implements("java.util.Collection").Register();
  JavaClassBuilder<>("java.util.AbstractSet").Extends("java.util.AbstractCollection").Implements("java.util.Set").Register();
  JavaClassBuilder<>("java.util.AbstractList").Extends("java.util.AbstractCollection").Implements("java.util.List").Register();
  JavaClassBuilder<>("java.util.AbstractMap").Implements("java.util.Map").Register();
  JavaClassBuilder<>("kotlin.collections.AbstractMutableList").Extends("java.util.AbstractList").Register();

  {
    JavaClassBuilder<MapState> map(kHashMap);
    // Map is named again although AbstractMap already implements it, because
    // JavaObject::Interfaces lists only what the class itself declares.
    map.Extends("java.util.AbstractMap")
        .Implements("java.util.Map")
        .Implements("java.lang.Cloneable")
        .Implements("java.io.Serializable")
        .Constructor([] { return std::make_shared<MapState>(); })
        .Constructor([](const JavaObject& source) {
          auto state = std::make_shared<MapState>();
          // CopyEntries returns a copy of its own, so moving the pairs out leaves the source map
          // untouched.
          for (auto& [key, value] : CopyEntries(source)) state->Put(std::move(key), std::move(value));
          return state;
        });
    AddMapMembers(map);
    map.Register();
  }
  {
    JavaClassBuilder<MapState> builder(kMapBuilder);
    builder.Implements("java.util.Map").Implements("java.io.Serializable").Constructor([] {
      return std::make_shared<MapState>();
    });
    AddMapMembers(builder);
    builder.Register();
  }
  JavaClassBuilder<EntrySetState>(kEntrySet)
      .Extends("java.util.AbstractSet")
      .Method("size", [](EntrySetState& self) { return static_cast<int32_t>(self.map->entries.size()); })
      .Method("iterator",
              [](EntrySetState& self) {
                return JavaClass::Find(kEntryIterator).Wrap(std::make_shared<EntryIteratorState>(self.map));
              })
      .Register();
  JavaClassBuilder<EntryIteratorState>(kEntryIterator)
      .Implements("java.util.Iterator")
      .Method("hasNext", [](EntryIteratorState& self) { return self.next < self.map->entries.size(); })
      .Method("next",
              [](EntryIteratorState& self) {
                if (self.next >= self.map->entries.size()) ThrowJava("java.util.NoSuchElementException", "no more entries");
                // The references point into the map's vector and are copied into the node before
                // the call returns, so they need not outlive a later put.
                const auto& [key, value] = self.map->entries[self.next++];
                return JavaClass::Find(kNode).Wrap(std::make_shared<NodeState>(key, value));
              })
      .Register();
  JavaClassBuilder<NodeState>(kNode)
      .Implements("java.util.Map$Entry")
      .Method("getKey", [](NodeState& self) { return self.key; })
      .Method("getValue", [](NodeState& self) { return self.value; })
      .Method("toString", [](NodeState& self) { return jdk::ToString(self.key) + "=" + jdk::ToString(self.value); })
      .Register();

  {
    JavaClassBuilder<ListState> list(kArrayList);
    // The int constructor ignores its argument: the list starts empty whatever capacity is asked
    // for.
    list.Extends("java.util.AbstractList")
        .Implements("java.util.List")
        .Implements("java.util.RandomAccess")
        .Implements("java.lang.Cloneable")
        .Implements("java.io.Serializable")
        .Constructor([] { return std::make_shared<ListState>(); })
        .Constructor([](int32_t) { return std::make_shared<ListState>(); });
    AddListMembers(list);
    list.Register();
  }
  {
    // No constructor is registered, so such a list comes only from NewArraysList, which marks it
    // fixed-size.
    JavaClassBuilder<ListState> list(kArraysList);
    list.Extends("java.util.AbstractList").Implements("java.util.RandomAccess").Implements("java.io.Serializable");
    AddListMembers(list);
    list.Register();
  }
  {
    JavaClassBuilder<ListState> list(kListBuilder);
    list.Extends("kotlin.collections.AbstractMutableList")
        .Implements("java.util.List")
        .Implements("java.util.RandomAccess")
        .Implements("java.io.Serializable")
        .Constructor([] { return std::make_shared<ListState>(); });
    AddListMembers(list);
    list.Register();
  }
  JavaClassBuilder<ListIteratorState>(kListIterator)
      .Implements("java.util.Iterator")
      .Method("hasNext", [](ListIteratorState& self) { return self.next < self.list->items.size(); })
      .Method("next",
              [](ListIteratorState& self) {
                if (self.next >= self.list->items.size()) ThrowJava("java.util.NoSuchElementException", "no more elements");
                return self.list->items[self.next++];
              })
      .Register();

  JavaClassBuilder<>("java.nio.Buffer").Register();
  JavaClassBuilder<>("java.nio.ByteBuffer").Extends("java.nio.Buffer").Register();
  JavaClassBuilder<>("java.nio.MappedByteBuffer").Extends("java.nio.ByteBuffer").Register();
  JavaClassBuilder<BufferState>(kDirectBuffer)
      .Extends("java.nio.MappedByteBuffer")
      .Method("capacity", [](BufferState& self) { return static_cast<int32_t>(self.bytes.size()); })
      .Method("isDirect", [](BufferState&) { return true; })
      .Method("toString",
              [](BufferState& self) {
                const std::string size = std::to_string(self.bytes.size());
                return std::string(kDirectBuffer) + "[pos=0 lim=" + size + " cap=" + size + "]";
              })
      .Register();
}

namespace jdk {
namespace {

// A boxed value of one of the box classes. Each thread keeps the classes it found until the
// registry changes: a query answer boxes every number it holds, and a lookup per box under the
// registry's lock cost as much as the box.
JavaObject BoxAs(const char* className, JavaValue value) {
  struct Slot {
    const char* name = nullptr;
    uint64_t generation = 0;
    JavaClass cls;
  };
  thread_local Slot slots[7];
  // Read before the lookup on purpose. If the registry changes in between, the slot carries the
  // older number and is looked up again next time, instead of keeping an outdated class under the
  // new number.
  const uint64_t generation = detail::RegistryGeneration();
  // Slots fill from the front, so the first empty one means the class is not cached yet. There is
  // one slot for each of the seven box classes, and a stale slot is refreshed in place.
  for (Slot& slot : slots) {
    if (slot.name && slot.name != className) continue;
    if (!slot.name || slot.generation != generation) {
      // The lookup comes before the name and generation are written: if it throws, the slot stays
      // empty or stale and the next call tries again.
      slot.cls = JavaClass::Find(className);
      slot.name = className;
      slot.generation = generation;
    }
    return slot.cls.Wrap(std::make_shared<Boxed>(std::move(value)));
  }
  return JavaClass::Find(className).Wrap(std::make_shared<Boxed>(std::move(value)));
}

}  // namespace

JavaObject Box(int32_t value) { return BoxAs(kInteger, JavaValue(value)); }
JavaObject Box(int64_t value) { return BoxAs(kLong, JavaValue(value)); }
JavaObject Box(bool value) { return BoxAs(kBoolean, JavaValue(value)); }
JavaObject Box(float value) { return BoxAs(kFloat, JavaValue(value)); }
JavaObject Box(double value) { return BoxAs(kDouble, JavaValue(value)); }
// No constructor runs for a wrapped box, so nothing narrows here; the int16_t parameter already
// keeps the value in range.
JavaObject BoxShort(int16_t value) { return BoxAs(kShort, JavaValue(int32_t{value})); }
JavaObject BoxByte(int8_t value) { return BoxAs(kByte, JavaValue(int32_t{value})); }

// Raw primitives pass through unchanged and boxes give their content, a Short or Byte as an int.
// Null, texts, arrays and other objects give nullopt.
std::optional<JavaValue> Unbox(const JavaValue& value) {
  switch (value.Kind()) {
    case JavaKind::Boolean:
    case JavaKind::Int:
    case JavaKind::Long:
    case JavaKind::Float:
    case JavaKind::Double: return value;
    case JavaKind::Object:
      if (auto boxed = value.If<JavaObject>()->StateAs<Boxed>()) return boxed->value;
      return std::nullopt;
    default: return std::nullopt;
  }
}

JavaObject NewHashMap(const Entries& entries) { return WrapMap(kHashMap, entries); }
JavaObject NewMapBuilder(const Entries& entries) { return WrapMap(kMapBuilder, entries); }

// Accepts anything backed by MapState, so a MapBuilder works as well as a HashMap. The replaced
// value is dropped.
void Put(const JavaObject& map, JavaValue key, JavaValue value) {
  auto state = map.StateAs<MapState>();
  if (!state) ThrowJava("java.lang.ClassCastException", "not a java.util.HashMap");
  state->Put(std::move(key), std::move(value));
}

// Returns a copy, so later puts do not show in it and the caller may change it freely.
std::optional<Entries> EntriesOf(const JavaObject& map) {
  auto state = map.StateAs<MapState>();
  if (!state) return std::nullopt;
  return state->entries;
}

JavaObject NewArrayList(std::vector<JavaValue> items) { return WrapList(kArrayList, std::move(items), false); }
JavaObject NewArraysList(std::vector<JavaValue> items) { return WrapList(kArraysList, std::move(items), true); }
JavaObject NewListBuilder(std::vector<JavaValue> items) { return WrapList(kListBuilder, std::move(items), false); }

void Add(const JavaObject& list, JavaValue item) {
  auto state = list.StateAs<ListState>();
  if (!state) ThrowJava("java.lang.ClassCastException", "not a java.util.ArrayList");
  if (state->fixedSize) ThrowJava("java.lang.UnsupportedOperationException", "a fixed-size list");
  state->items.push_back(std::move(item));
}

std::optional<std::vector<JavaValue>> ItemsOf(const JavaObject& list) {
  auto state = list.StateAs<ListState>();
  if (!state) return std::nullopt;
  return state->items;
}

std::shared_ptr<const std::vector<JavaValue>> ItemsView(const JavaObject& list) {
  auto state = list.StateAs<ListState>();
  if (!state) return nullptr;
  // The aliasing constructor shares ownership of the whole ListState while pointing at its items,
  // so nothing is copied and the list outlives its handle. The view is live: an add may reallocate
  // the vector, so references to items must not be kept across one.
  return std::shared_ptr<const std::vector<JavaValue>>(state, &state->items);
}

JavaObject NewDirectBuffer(std::string bytes) {
  // "capacity" reports the size as a Java int, so a larger buffer would not fit its result.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    ThrowJava("java.lang.OutOfMemoryError", "a buffer holds at most 2^31-1 bytes");
  }
  return JavaClass::Find(kDirectBuffer).Wrap(std::make_shared<BufferState>(std::move(bytes)));
}

std::shared_ptr<const std::string> BufferView(const JavaObject& buffer) {
  auto state = buffer.StateAs<BufferState>();
  if (!state) return nullptr;
  return std::shared_ptr<const std::string>(state, &state->bytes);
}

std::string ToString(const JavaValue& value) {
  switch (value.Kind()) {
    case JavaKind::Null: return "null";
    case JavaKind::String: return *value.If<std::string>();
    case JavaKind::StringArray: {
      char hash[24];
      // Like Java's default text for arrays, this names an identity and not the content: the
      // number comes from the vector's address, so a copy of the value prints differently.
      std::snprintf(hash, sizeof hash, "%x",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(value.If<std::vector<std::string>>()) >> 4));
      return std::string("[Ljava.lang.String;@") + hash;
    }
    case JavaKind::Object: {
      const JavaObject& object = *value.If<JavaObject>();
      // Our own states are printed directly, without a method lookup for each nested element;
      // other objects answer through their "toString" method.
      if (auto map = object.StateAs<MapState>()) return MapText(*map);
      if (auto list = object.StateAs<ListState>()) return ListText(*list);
      if (auto boxed = object.StateAs<Boxed>()) return NumberText(boxed->value);
      return object.Call<std::string>("toString");
    }
    default: return NumberText(value);
  }
}

std::string DoubleText(double value) { return JavaFloatingText(value); }
std::string FloatText(float value) { return JavaFloatingText(value); }

// Raw primitives report the class of their box, so int 5 and a boxed Integer 5 both give
// "java.lang.Integer". Null gives an empty name.
std::string ClassNameOf(const JavaValue& value) {
  switch (value.Kind()) {
    case JavaKind::Null: return "";
    case JavaKind::Boolean: return kBoolean;
    case JavaKind::Int: return kInteger;
    case JavaKind::Long: return kLong;
    case JavaKind::Float: return kFloat;
    case JavaKind::Double: return kDouble;
    case JavaKind::String: return "java.lang.String";
    case JavaKind::StringArray: return "[Ljava.lang.String;";
    // Only an object handle reaches this, since a value cannot hold Void or Any; that is why the
    // pointer is used without a check.
    default: return value.If<JavaObject>()->ClassName();
  }
}

}  // namespace jdk

std::shared_ptr<const std::vector<JavaValue>> ListItems(const JavaObject& list) { return jdk::ItemsView(list); }

std::shared_ptr<const std::string> DirectBufferBytes(const JavaObject& buffer) { return jdk::BufferView(buffer); }

std::optional<JavaValue> Unboxed(const JavaObject& box) {
  if (box.IsNull()) return std::nullopt;
  return jdk::Unbox(JavaValue(box));
}

}  // namespace platform::native
