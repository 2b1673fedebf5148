#pragma once
// What the bridge's record readers and writers share: required keys in order, the numeric, flag
// and text conversions of map values, enum parsing, and the failures' messages and contexts.
// For the records' own files; callers use the records.
//
// Conversions follow the standard numeric rules: any number, or a text of one, converts (whole
// numbers from reals round half to even); null converts to 0 (false for flags); a value of another
// kind, a number outside the target's range, not-a-number and infinities fail. Texts of values are
// bounded in depth, so a hostile nested map cannot run a reader's text or context out of stack.
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/native/NativeValue.h"
#include "framework/nativeads/records/AdType.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsException.h"

namespace mavo::varozu::ads::plexaads::conversion {

using NativeValue = mavo::varozu::platform::native::NativeValue;
using NativeMap = mavo::varozu::platform::native::NativeMap;
using NativeList = mavo::varozu::platform::native::NativeList;

// "mavo::varozu::ads::plexaads::PlexaAd": what "targetType" and "sourceType" name.
std::string FullTypeName(std::string_view shortName);

[[noreturn]] void ThrowNullMap();
[[noreturn]] void ThrowMissingKey(std::string_view key);
// "Unable to cast object of type 'Int32' to type 'String'."
[[noreturn]] void ThrowCast(const NativeValue& value, std::string_view to);

// The value of `key`, or null when absent.
inline const NativeValue* Find(const NativeMap& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Each key looked up in order; the first absent one fails with "Map中缺少必要的键: " + key. A key
// present with a null value passes.
template <std::size_t N>
std::array<const NativeValue*, N> RequireKeys(const NativeMap& map, const std::array<std::string_view, N>& keys) {
  std::array<const NativeValue*, N> found{};
  for (std::size_t i = 0; i < N; ++i) {
    found[i] = Find(map, keys[i]);
    if (!found[i]) ThrowMissingKey(keys[i]);
  }
  return found;
}

int64_t ToInt64(const NativeValue& value);
int32_t ToInt32(const NativeValue& value);
double ToDouble(const NativeValue& value);
bool ToBoolean(const NativeValue& value);
// Whole numbers from a text ("12", " -3 "): nullopt for anything else or out of range.
std::optional<int64_t> ParseWholeNumber(std::string_view text);

// The value's text form (as `NativeValue::ToText`, nesting beyond 10 levels shown as "...").
std::string ValueText(const NativeValue& value);
// The value's text; a null value fails with "<key>不能为null".
std::string RequiredText(const NativeValue& value, std::string_view key);
// The text of `key`'s value when present and not null.
std::optional<std::string> OptionalText(const NativeMap& map, std::string_view key);

bool IsBlank(std::string_view text);
std::string Trim(std::string_view text);

// "Native" in any letter case is the native interstitial; otherwise the exact member name or a
// number. Null, empty or blank fails on "rawAdType".
plexaads::AdType ParseAdType(std::optional<std::string_view> rawAdType);
// A text naming a member in any letter case, or a number; null, another kind of value or an
// unknown name fails.
AdPlatformType ParsePlatform(const NativeValue& value);

// How a failed map conversion shows the map's entries as "map_" + key.
struct MapContextStyle {
  // "Dictionary<string, object>" for a value that is a map.
  bool mapsByName = false;
  // A key whose entry shows its value's type name ("Dictionary<string, object>" for a map).
  std::string_view typeNameKey;
  // Keys whose values are secrets: shown masked.
  std::span<const std::string_view> secretKeys;
};

// The caught error's message (what() of a standard error).
std::string ErrorMessage(std::exception_ptr error);
// "从Map转换到<label>失败: " + the caught message, with "targetType" and the map's entries.
AdObjectConversionException MapConversionFailure(std::string_view label, std::string_view typeName,
                                                 const NativeMap* map, std::exception_ptr inner,
                                                 const MapContextStyle& style = {});
// The input as a context shows it: its first 100 characters and "..." when longer.
std::string CutForContext(std::string_view text);
// "secret" as "se**et": what text forms show of a secret value.
std::string MaskSecret(std::string_view value);

}  // namespace mavo::varozu::ads::plexaads::conversion
