#pragma once
// One call to the SQLite plug-in: the method name and its arguments (a map from text to value, a
// list of values, or nothing).
#include <string>

#include "framework/core/native/NativeValue.h"

namespace mavo::sdk::framework::storage {

using NativeValue = mavo::varozu::platform::native::NativeValue;
using NativeMap = mavo::varozu::platform::native::NativeMap;
using NativeList = mavo::varozu::platform::native::NativeList;

struct MethodCall {
  std::string Method;
  NativeValue Arguments;
};

}  // namespace mavo::sdk::framework::storage
