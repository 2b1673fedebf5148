#pragma once
// Turns a value of the Android side (a seam handle or value) into a plain `NativeValue` that the
// rest of the system reads without the seam: a map becomes a text-keyed map (entries whose value
// converts to null left out, keys by their text, a null key as "null"), a list a list (null
// elements left out), a floating-point number a double, "java.lang.Integer" an int32,
// "java.lang.Boolean" a bool, "java.lang.Long" an int64, and anything else (texts, shorts, bytes,
// other objects) its toString text.
//
// The shape is decided from the class name and, where the name does not decide, from the class's
// own interfaces and its superclass chain, in a fixed order (map test, list test, float test).
// Nesting counts depth per thread: past 10 levels a value becomes its toString text. A map never
// fails to convert (its failures are logged and what was read is kept); any other failure is a
// `NativeObjectConversionException` (code 1001) with "javaClassName" and "operation" in its
// context. Every converted map and list is written to the debug log entry by entry, when debug
// lines are kept. Lines go to the platform kits' log with the tag "AndroidConvertor".
//
// Each conversion must run on a thread attached to the Java runtime.
#include <cstdint>
#include <string>

#include "framework/core/native/NativeValue.h"
#include "platform/native/JavaObject.h"

namespace mavo::varozu::platform::native {

class AndroidConvertor {
 public:
  static constexpr const char* Tag = "AndroidConvertor";
  static constexpr int32_t MaxDepth = 10;

  // The entry: null gives null; counts depth and logs what it made.
  static NativeValue ConvertJavaObjectToCSharp(const ::platform::native::JavaValue& value);
  // Decides the shape and converts; failures become code 1001.
  static NativeValue ConvertJavaObjectToCSharpInternal(const ::platform::native::JavaValue& value);

  // The type tests never throw: a failure is a warning and the answer false.
  static bool IsMapType(const ::platform::native::JavaObject& object, const std::string& className);
  static bool IsListType(const ::platform::native::JavaObject& object, const std::string& className);
  static bool IsFloatType(const ::platform::native::JavaObject& object, const std::string& className);

  static NativeMap ConvertJavaMapToDictionary(const ::platform::native::JavaObject& object);
  static NativeList ConvertJavaListToList(const ::platform::native::JavaObject& object);
  static double ConvertJavaFloatToDouble(const ::platform::native::JavaObject& object);

  // This thread's current nesting depth (0 outside a conversion).
  static int32_t CurrentDepth();
};

}  // namespace mavo::varozu::platform::native
