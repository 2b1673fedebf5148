#pragma once
// Service header.
// Reading the platform's own value classes in one go, as a bulk read of an array region does on
// the phone, instead of a method call per element: what an answer of many values needs.
//
//   if (auto items = ListItems(list)) for (const JavaValue& item : *items) { ... }
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/JavaObject.h"

namespace platform::native {

// The elements of a "java.util.ArrayList" or "java.util.Arrays$ArrayList" (kept alive with the
// list), or null for any other object.
std::shared_ptr<const std::vector<JavaValue>> ListItems(const JavaObject& list);
// The bytes of a direct "java.nio.ByteBuffer" (kept alive with it), or null for any other
// object: an answer of many values packed into one buffer crosses without a value per element.
std::shared_ptr<const std::string> DirectBufferBytes(const JavaObject& buffer);
// The primitive inside a boxed number or flag, or nullopt for any other object.
std::optional<JavaValue> Unboxed(const JavaObject& box);

}  // namespace platform::native
