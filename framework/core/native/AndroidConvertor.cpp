/*
 * Converts values from the Java side into plain NativeValue trees by recursion. A value enters
 * through ConvertJavaObjectToCSharp, which counts the nesting on its thread, and goes on to the
 * internal step, which tests the shape and hands maps and lists to their own converters; these
 * send what they hold back through the entry. A failure inside a list travels outward, wrapped
 * again at each enclosing object, until a map on the way stops it or the caller receives it.
 */
#include "framework/core/native/AndroidConvertor.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/logger/Logger.h"
#include "framework/core/native/JavaText.h"
#include "framework/core/native/NativeGateException.h"

namespace mavo::varozu::platform::native {
namespace {

// The platform kits' log hub: its entries become framework log lines once that log has started.
mavo::sdk::varozu::logger::Logger& KitLog() { return mavo::sdk::varozu::logger::Logger::Instance(); }
using ::platform::native::JavaKind;
using ::platform::native::JavaObject;
using ::platform::native::JavaValue;

constexpr int32_t kDebug = 1;

// Conversions on different threads nest independently; one counter for the whole process would add
// their depths together and cut values off too early.
thread_local int32_t tCurrentDepth = 0;

// Ties the count to a scope so that it also goes down when a conversion throws; a missed decrement
// would leave the thread nearer its limit for later values. A copy would decrement without having
// incremented, so copying is barred.
struct DepthScope {
  DepthScope() { ++tCurrentDepth; }
  ~DepthScope() { --tCurrentDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string MessageOf(const std::exception_ptr& error) { return engine::ExceptionInfo::From(error).message; }

// A value written with exactly 16 digits after the point and read back (the invariant culture:
// the game runs with "en-US"); the value itself when that text does not read.
double RoundTrip16(double value) {
  // NaN and the infinities have no decimal digits to round, so they pass through unchanged.
  if (!std::isfinite(value)) return value;
  char buffer[400];  // the largest double has 309 digits before the point
  // Fixed notation drops whatever lies past the 16th decimal: 0.1f widened to double comes back as
  // 0.1000000014901161, and 1e-17 comes back as 0.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 16);
  if (written.ec != std::errc()) return value;
  double parsed = 0;
  const auto read = std::from_chars(buffer, written.ptr, parsed);
  return read.ec == std::errc() ? parsed : value;
}

// The whole text must be a number: "1.5" gives 1.5, while an empty text or "1.5x" gives nothing,
// because strtod then consumed no characters or stopped before the end.
std::optional<double> ParseNumber(const std::string& text) {
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return parsed;
}

std::string JavaText(const JavaObject& object) {
  return object.Call<std::optional<std::string>>("toString").value_or("null");
}

// Runs once per converted value, so a nested map is logged on its own first and then again inside
// the text of the map or list that holds it. Numbers, bools and texts match no branch and write
// nothing.
void LogConverted(const NativeValue& result) {
  if (!KitLog().IsLoggable(kDebug)) return;
  if (result.IsNull()) {
    KitLog().Debug("null", AndroidConvertor::Tag);
  } else if (const NativeMap* map = result.If<NativeMap>()) {
    std::string text = "native map result value: \n{\n";
    for (const auto& [key, value] : *map) {
      text += "  ";
      text += key;
      text += '=';
      text += value.ToText();
      text += '\n';
    }
    text += "}";
    KitLog().Debug(text, AndroidConvertor::Tag);
  } else if (const NativeList* list = result.If<NativeList>()) {
    std::string text = "native list result value:: \n[\n";
    for (const NativeValue& item : *list) {
      text += "  ";
      text += item.ToText();
      text += "\n, ";
    }
    text += "]";
    KitLog().Debug(text, AndroidConvertor::Tag);
  }
}

}  // namespace

namespace {

// The class facts the structural tests read, fetched once per value and only when the class
// name alone does not decide.
class ClassFacts {
 public:
  // Keeps a reference only, so the object must outlive the facts. If a fetch throws, its optional
  // stays empty and the next test that asks tries again.
  explicit ClassFacts(const JavaObject& object) : _object(object) {}
  const std::vector<std::string>& Interfaces() {
    if (!_interfaces) _interfaces = _object.Interfaces();
    return *_interfaces;
  }
  const std::vector<std::string>& Superclasses() {
    if (!_superclasses) _superclasses = _object.Superclasses();
    return *_superclasses;
  }

 private:
  const JavaObject& _object;
  std::optional<std::vector<std::string>> _interfaces;
  std::optional<std::vector<std::string>> _superclasses;
};

// The checks run from cheap to costly: the name first, then the interfaces, then the superclasses,
// each fetched only if nothing before it matched. The name test looks at the full class name,
// package included.
bool IsMap(ClassFacts& facts, const std::string& className) {
  try {
    if (Contains(className, "Map") || Contains(className, "map")) return true;
    // ListBuilder lives in the same package as the map builders, so it is excluded here and left
    // to the list test.
    if (Contains(className, "kotlin.collections.builders") && !Contains(className, "builders.ListBuilder")) return true;
    if (className.starts_with("kotlin.collections") && Contains(className, "HashMap")) return true;
    // Interface names must match exactly, whereas a superclass below needs only "Map" or "map"
    // somewhere in its name, as in java.util.AbstractMap.
    for (const std::string& name : facts.Interfaces())
      if (name == "java.util.Map") return true;
    for (const std::string& name : facts.Superclasses())
      if (Contains(name, "Map") || Contains(name, "map")) return true;
    return false;
  } catch (...) {
    KitLog().Warning("IsMapType 检测失败: " + MessageOf(std::current_exception()), AndroidConvertor::Tag);
    return false;
  }
}

// Relies on the map test having run first, since some names satisfy both:
// java.util.Collections$UnmodifiableMap contains "Collection" but has to become a map.
bool IsList(ClassFacts& facts, const std::string& className) {
  try {
    for (std::string_view part : {"List", "list", "Array", "Collection"})
      if (Contains(className, part)) return true;
    if (className.starts_with("kotlin.collections") &&
        (Contains(className, "ArrayList") || Contains(className, "ArrayDeque") ||
         Contains(className, "builders.ListBuilder"))) {
      return true;
    }
    for (const std::string& name : facts.Interfaces())
      if (name == "java.util.List" || name == "java.util.Collection") return true;
    for (const std::string& name : facts.Superclasses())
      if (Contains(name, "List") || Contains(name, "list") || Contains(name, "Array")) return true;
    return false;
  } catch (...) {
    KitLog().Warning("IsListType 检测失败: " + MessageOf(std::current_exception()), AndroidConvertor::Tag);
    return false;
  }
}

}  // namespace

int32_t AndroidConvertor::CurrentDepth() { return tCurrentDepth; }

NativeValue AndroidConvertor::ConvertJavaObjectToCSharp(const JavaValue& value) {
  if (value.IsNull()) return NativeValue();
  DepthScope depth;
  // The count already includes this value, so the outermost one is level 1, ten levels convert,
  // and the eleventh becomes text. Without the bound, a list that contains itself would recurse
  // until the stack ran out.
  if (tCurrentDepth > MaxDepth) {
    KitLog().Warning("递归深度超过限制 (" + std::to_string(MaxDepth) + ")，停止转换", Tag);
    return NativeValue(JavaTextOf(value));
  }
  NativeValue result = ConvertJavaObjectToCSharpInternal(value);
  LogConverted(result);
  return result;
}

// Primitive kinds and texts are settled by the switch without calling into Java; only real objects
// go on to the class tests.
NativeValue AndroidConvertor::ConvertJavaObjectToCSharpInternal(const JavaValue& value) {
  // Values that are not objects on this side of the seam: texts and primitives.
  switch (value.Kind()) {
    // The entry filters null out beforehand, but this method is public and can be called directly.
    case JavaKind::Null: return NativeValue();
    case JavaKind::Boolean: return NativeValue(*value.If<bool>());
    case JavaKind::Int: return NativeValue(*value.If<int32_t>());
    case JavaKind::Long: return NativeValue(*value.If<int64_t>());
    case JavaKind::Float: return NativeValue(RoundTrip16(static_cast<double>(*value.If<float>())));
    case JavaKind::Double: return NativeValue(RoundTrip16(*value.If<double>()));
    case JavaKind::String: return NativeValue(*value.If<std::string>());
    // A string array ends as one text and does not become a list.
    case JavaKind::StringArray: return NativeValue(JavaTextOf(value));
    default: break;
  }
  // The pointer is not checked, so each kind that does not hold a JavaObject needs its own case in
  // the switch above.
  const JavaObject& object = *value.If<JavaObject>();
  try {
    const std::string& className = object.ClassName();
    ClassFacts facts(object);
    // The facts object is shared by both tests, so interfaces fetched for the map test are reused
    // by the list test.
    if (IsMap(facts, className)) return NativeValue(ConvertJavaMapToDictionary(object));
    if (IsList(facts, className)) return NativeValue(ConvertJavaListToList(object));
    // Comes before the exact class names, yet a java.lang.Integer of 5 still reaches its own line:
    // 5 has no fraction and its text "5" has no point, so the float test says no.
    if (IsFloatType(object, className)) return NativeValue(ConvertJavaFloatToDouble(object));
    if (className == "java.lang.Integer") return NativeValue(object.Call<int32_t>("intValue"));
    if (className == "java.lang.Boolean") return NativeValue(object.Call<bool>("booleanValue"));
    if (className == "java.lang.Long") return NativeValue(object.Call<int64_t>("longValue"));
    // A toString that returns null yields a null value, which an enclosing map or list then leaves
    // out.
    std::optional<std::string> text = object.Call<std::optional<std::string>>("toString");
    return text ? NativeValue(std::move(*text)) : NativeValue();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    const std::string message = MessageOf(error);
    KitLog().Error("ConvertJavaObjectToCSharp错误: " + message, Tag);
    std::string className = "unknown";
    // Asking for the class name can fail for the same reason as the conversion did; "unknown" then
    // stays, and the original error is still the one reported.
    try {
      className = object.ClassName();
    } catch (...) {
    }
    throw NativeObjectConversionException("Failed to convert the Java value to a managed value: " + message,
                                          {{"javaClassName", className}, {"operation", "ConvertJavaObjectToCSharp"}},
                                          error);
  }
}

bool AndroidConvertor::IsMapType(const JavaObject& object, const std::string& className) {
  ClassFacts facts(object);
  return IsMap(facts, className);
}

bool AndroidConvertor::IsListType(const JavaObject& object, const std::string& className) {
  ClassFacts facts(object);
  return IsList(facts, className);
}

// A name containing "Float" or "Double" settles it. Other classes are asked for doubleValue, and
// one that cannot answer is taken as no number, without a warning.
bool AndroidConvertor::IsFloatType(const JavaObject& object, const std::string& className) {
  try {
    if (Contains(className, "Float") || Contains(className, "Double")) return true;
    double number = 0;
    try {
      number = object.Call<double>("doubleValue");
    } catch (...) {
      return false;  // not a number
    }
    // 2.5 leaves 0.5 and counts as floating-point. NaN and the infinities do too, because fmod
    // gives NaN for them and NaN differs from 0.
    if (std::fmod(number, 1.0) != 0.0) return true;
    // A whole value is judged by how it prints: a BigDecimal shown as "5.00" has a point and one
    // shown as "0E-10" a negative exponent, while "5" has neither.
    const std::string text = JavaText(object);
    return Contains(text, ".") || Contains(text, "E-") || Contains(text, "e-");
  } catch (...) {
    KitLog().Warning("IsNumberType 检测失败: " + MessageOf(std::current_exception()), Tag);
    return false;
  }
}

// Does not throw: if doubleValue fails, the object's text is parsed instead, and a text that is no
// number, or cannot be fetched, gives 0.0.
double AndroidConvertor::ConvertJavaFloatToDouble(const JavaObject& object) {
  try {
    (void)object.ClassName();  // fails early on a dead handle
    return RoundTrip16(object.Call<double>("doubleValue"));
  } catch (...) {
    KitLog().Error("ConvertJavaFloatToDouble 转换失败: " + MessageOf(std::current_exception()), Tag);
  }
  try {
    return ParseNumber(JavaText(object)).value_or(0.0);
  } catch (...) {
    return 0.0;
  }
}

NativeMap AndroidConvertor::ConvertJavaMapToDictionary(const JavaObject& object) {
  // Declared outside the try so that entries read before a failure survive it. If the second of
  // three values fails to convert, the loop ends there and the map returned holds just the first.
  NativeMap result;
  try {
    JavaObject entrySet;
    try {
      entrySet = object.Call<JavaObject>("entrySet");
    } catch (...) {
      KitLog().Warning("无法获取 entrySet，尝试其他方法: " + MessageOf(std::current_exception()), Tag);
      try {
        // Copying into a HashMap gives a standard class whose entrySet can be called even when the
        // original object's could not.
        JavaObject copy = JavaObject::New("java.util.HashMap", object);
        entrySet = copy.Call<JavaObject>("entrySet");
      } catch (...) {
        KitLog().Error("HashMap 包装也失败: " + MessageOf(std::current_exception()), Tag);
        // Goes to the outer catch of this method, not to the caller, so the result is an empty
        // map.
        throw;
      }
    }
    JavaObject iterator = entrySet.Call<JavaObject>("iterator");
    while (iterator.Call<bool>("hasNext")) {
      JavaObject entry = iterator.Call<JavaObject>("next");
      const JavaValue key = entry.Call<JavaValue>("getKey");
      std::string keyText = key.IsNull() ? std::string("null") : JavaTextOf(key);
      NativeValue value = ConvertJavaObjectToCSharp(entry.Call<JavaValue>("getValue"));
      // Keys that differ in Java can share one text, such as the Integer 1 and the String "1"; the
      // later entry then replaces the earlier, unless its value is null, in which case it is
      // skipped and the earlier one stays.
      if (!value.IsNull()) result.insert_or_assign(std::move(keyText), std::move(value));
    }
    return result;
  } catch (...) {
    KitLog().Error("ConvertJavaMapToDictionary 转换失败: " + MessageOf(std::current_exception()), Tag);
    try {
      KitLog().Warning("Map 转换失败，返回空字典。类型: " + object.ClassName(), Tag);
    } catch (...) {
      KitLog().Error("备用转换方法也失败", Tag);
    }
    return result;
  }
}

// Has no catch of its own, unlike the map converter: an object without size or get, or one element
// that fails, fails the whole list.
NativeList AndroidConvertor::ConvertJavaListToList(const JavaObject& object) {
  NativeList result;
  const int32_t size = object.Call<int32_t>("size");
  result.reserve(static_cast<std::size_t>(size > 0 ? size : 0));
  for (int32_t i = 0; i < size; ++i) {
    NativeValue item = ConvertJavaObjectToCSharp(object.Call<JavaValue>("get", i));
    // Skipping nulls moves later elements forward: from [a, null, b], b ends at index 1, so
    // positions need not match the Java list.
    if (!item.IsNull()) result.push_back(std::move(item));
  }
  return result;
}

}  // namespace mavo::varozu::platform::native
