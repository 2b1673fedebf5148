/*
 * Turns a value from the Android side into text. Null, strings and string arrays are answered
 * directly; a primitive is boxed into its Java class and sent through the same function again, so
 * that Java's own `toString` does the formatting.
 */
#include "framework/core/native/JavaText.h"

namespace mavo::varozu::platform::native {

using ::platform::native::JavaKind;
using ::platform::native::JavaObject;
using ::platform::native::JavaValue;

JavaObject JavaBox(int32_t value) { return JavaObject::New("java.lang.Integer", value); }
JavaObject JavaBox(int64_t value) { return JavaObject::New("java.lang.Long", value); }
JavaObject JavaBox(bool value) { return JavaObject::New("java.lang.Boolean", value); }
JavaObject JavaBox(float value) { return JavaObject::New("java.lang.Float", value); }
JavaObject JavaBox(double value) { return JavaObject::New("java.lang.Double", value); }

std::string JavaTextOf(const JavaValue& value) {
  switch (value.Kind()) {
    case JavaKind::Null: return "null";
    case JavaKind::String: return *value.If<std::string>();
    // The number after the @ is the element count: three strings give "[Ljava.lang.String;@3".
    case JavaKind::StringArray: return "[Ljava.lang.String;@" + std::to_string(value.If<std::vector<std::string>>()->size());
    case JavaKind::Boolean: return JavaTextOf(JavaBox(*value.If<bool>()));
    case JavaKind::Int: return JavaTextOf(JavaBox(*value.If<int32_t>()));
    case JavaKind::Long: return JavaTextOf(JavaBox(*value.If<int64_t>()));
    case JavaKind::Float: return JavaTextOf(JavaBox(*value.If<float>()));
    case JavaKind::Double: return JavaTextOf(JavaBox(*value.If<double>()));
    default: break;
  }
  // A kind not handled above must hold a JavaObject, since the pointer is used unchecked. A
  // `toString` that returns null reads as "null".
  return value.If<JavaObject>()->Call<std::optional<std::string>>("toString").value_or("null");
}

}  // namespace mavo::varozu::platform::native
