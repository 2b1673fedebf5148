#pragma once
// Java's `String.valueOf` of a value on the Android side, read through the seam: "null", a text
// as itself, anything else by its own "toString" (a primitive as its boxed class prints it).
#include <string>

#include "platform/native/JavaObject.h"

namespace mavo::varozu::platform::native {

std::string JavaTextOf(const ::platform::native::JavaValue& value);

// A boxed Java value made through the seam ("java.lang.Integer" …).
::platform::native::JavaObject JavaBox(int32_t value);
::platform::native::JavaObject JavaBox(int64_t value);
::platform::native::JavaObject JavaBox(bool value);
::platform::native::JavaObject JavaBox(float value);
::platform::native::JavaObject JavaBox(double value);

}  // namespace mavo::varozu::platform::native
