#pragma once
// The Java platform classes that values cross the seam in, as the Android libraries hand them
// over: boxed numbers and booleans ("java.lang.Integer", "java.lang.Long", "java.lang.Short",
// "java.lang.Byte", "java.lang.Float", "java.lang.Double", all a "java.lang.Number", and
// "java.lang.Boolean"), the collections "java.util.HashMap" and "java.util.ArrayList" with their
// entry sets, iterators and entries, "java.util.Arrays$ArrayList", and Kotlin's builder
// collections "kotlin.collections.builders.ListBuilder" and "…MapBuilder", and the direct byte buffer
// "java.nio.DirectByteBuffer" (a "java.nio.ByteBuffer"). Texts are not objects here: a
// java.lang.String crosses as a String value.
//
// Each class has the members managed code reads ("intValue", "doubleValue", "toString",
// "entrySet", "iterator", "hasNext", "next", "getKey", "getValue", "size", "get" …) and the ones
// Java-side code fills them with ("put", "add"), with the interfaces and superclasses the real
// ones declare, so type tests that walk them see what they would on the phone.
//
// The helpers of `jdk` are for Java-side code and tests: they build and read these objects
// directly, without a call per element (managed code reads through JavaBulkRead.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/JavaObject.h"

namespace platform::native {

class JavaStandardLibrary {
 public:
  // Adds the classes to the registry (JavaLibraries runs it first).
  static void Register();
};

namespace jdk {

// Boxed values: "java.lang.Integer", "java.lang.Long", "java.lang.Boolean", "java.lang.Float",
// "java.lang.Double"; shorts and bytes have their own names.
JavaObject Box(int32_t value);
JavaObject Box(int64_t value);
JavaObject Box(bool value);
JavaObject Box(float value);
JavaObject Box(double value);
JavaObject BoxShort(int16_t value);
JavaObject BoxByte(int8_t value);
// The primitive inside a boxed value (shorts and bytes as an int), or nullopt for anything else.
std::optional<JavaValue> Unbox(const JavaValue& value);

// "java.util.HashMap" (or "kotlin.collections.builders.MapBuilder") and its entries in insertion
// order; a key equal to an earlier one (texts and boxed values by value, objects by identity)
// replaces its value.
JavaObject NewHashMap(const std::vector<std::pair<JavaValue, JavaValue>>& entries = {});
JavaObject NewMapBuilder(const std::vector<std::pair<JavaValue, JavaValue>>& entries = {});
void Put(const JavaObject& map, JavaValue key, JavaValue value);
// The entries of one of these maps, or nullopt for another object.
std::optional<std::vector<std::pair<JavaValue, JavaValue>>> EntriesOf(const JavaObject& map);

// "java.util.ArrayList", "java.util.Arrays$ArrayList" (fixed size) or
// "kotlin.collections.builders.ListBuilder".
JavaObject NewArrayList(std::vector<JavaValue> items = {});
JavaObject NewArraysList(std::vector<JavaValue> items);
JavaObject NewListBuilder(std::vector<JavaValue> items = {});
void Add(const JavaObject& list, JavaValue item);
// The elements of one of these lists, or nullopt for another object.
std::optional<std::vector<JavaValue>> ItemsOf(const JavaObject& list);
// The same without a copy, kept alive with the list's state (null for another object): what a
// bulk read of an array region is on the phone.
std::shared_ptr<const std::vector<JavaValue>> ItemsView(const JavaObject& list);

// A direct "java.nio.DirectByteBuffer" holding the bytes (at most 2^31-1:
// "java.lang.OutOfMemoryError"), and its bytes without a copy, kept alive with it (null for
// another object): what native code reads at a direct buffer's address on the phone.
JavaObject NewDirectBuffer(std::string bytes);
std::shared_ptr<const std::string> BufferView(const JavaObject& buffer);

// Java's `String.valueOf`: "null", a text as itself, a number or flag as Java prints it
// ("2.0", "1.0E7", "true"), an object by its "toString".
std::string ToString(const JavaValue& value);
// Java's text of a double or a float (Double.toString, Float.toString).
std::string DoubleText(double value);
std::string FloatText(float value);
// The class a value has on the Java side: "java.lang.String" for a text, the boxed class for a
// primitive, "" for null.
std::string ClassNameOf(const JavaValue& value);

}  // namespace jdk
}  // namespace platform::native
