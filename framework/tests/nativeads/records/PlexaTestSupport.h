#pragma once
// What the native ad bridge's record tests share: catching a conversion failure to look at its
// message, inner error and context, and a value's text for failure output.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/PlexaAdsException.h"

namespace mavo::varozu::platform::native {
inline void PrintTo(const NativeValue& value, std::ostream* out) { *out << value.TypeName() << " " << value.ToText(); }
}  // namespace mavo::varozu::platform::native

namespace mavo::varozu::ads::plexaads::testing {

using NativeValue = mavo::varozu::platform::native::NativeValue;
using NativeMap = mavo::varozu::platform::native::NativeMap;
using NativeList = mavo::varozu::platform::native::NativeList;

// The conversion failure `run` raises; a test failure (and an empty error) when it raises none.
inline AdObjectConversionException ConversionFailure(const std::function<void()>& run) {
  try {
    run();
  } catch (const AdObjectConversionException& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "another error: " << e.what();
    return AdObjectConversionException("");
  }
  ADD_FAILURE() << "no conversion failure";
  return AdObjectConversionException("");
}

inline std::string InnerMessage(const PlexaAdsException& e) {
  return engine::ExceptionInfo::From(e.InnerException()).message;
}

// The context value of `key`, or "<absent>".
inline std::string ContextValue(const PlexaAdsException& e, std::string_view key) {
  const std::string* value = e.Context().Find(key);
  return value ? *value : "<absent>";
}

// Every text a failure shows: its message (with the inner errors) and its context.
inline std::string AllTexts(const PlexaAdsException& e) {
  std::string text = e.Message();
  for (const auto& [key, value] : e.Context()) text += "\n" + key + "=" + value;
  return text;
}

}  // namespace mavo::varozu::ads::plexaads::testing
