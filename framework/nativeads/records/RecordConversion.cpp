/*
 * Converts loosely typed native values into the numbers, flags, texts and enums that records hold,
 * and builds the exception for a failed map conversion. The whole-number conversions share one
 * template that picks a path by the kind held: integers are range-checked, reals are rounded,
 * texts are parsed. Helpers throw specific errors and the record readers catch them, so
 * MapConversionFailure can add the target type and the map's entries. The functions keep no state
 * between calls.
 */
#include "framework/nativeads/records/RecordConversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/native/AndroidConvertor.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/core/utils/StringExtensions.h"

namespace mavo::varozu::ads::plexaads::conversion {

using mavo::sdk::framework::DictionaryExtensions;
using mavo::sdk::framework::StringExtensions;
using mavo::varozu::platform::tools::ObjectConverter;

namespace {

constexpr std::string_view kDictionaryName = "Dictionary<string, object>";

// The cast matters: isspace is undefined for a negative char, which a byte of non-ASCII text can
// be.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Returns a view into the caller's characters, so the result must not outlive them.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void ThrowFormat(std::string_view text) {
  throw FormatException("The input string '" + std::string(text) + "' was not in a correct format.");
}

// The branches are chosen at compile time; a type that is neither of the two integers gets the
// Double message.
template <class T>
[[noreturn]] void ThrowOverflow() {
  if constexpr (std::is_same_v<T, int32_t>) throw OverflowException("Value was either too large or too small for an Int32.");
  if constexpr (std::is_same_v<T, int64_t>) throw OverflowException("Value was either too large or too small for an Int64.");
  throw OverflowException("Value was either too large or too small for a Double.");
}

template <class T>
const char* TargetName() {
  if constexpr (std::is_same_v<T, int32_t>) return "Int32";
  if constexpr (std::is_same_v<T, int64_t>) return "Int64";
  return "Double";
}

// Rounds first and checks the range afterwards, so the limits apply to the rounded number. For
// Int32, 2147483647.4 gives 2147483647, while 2147483647.5 rounds to 2147483648 and fails.
template <class T>
T WholeFromReal(double value) {
  if (!std::isfinite(value)) ThrowOverflow<T>();
  const double rounded = std::nearbyint(value);  // the default rounding mode: half to even
  // The upper bound is exclusive: max()+1 is exact as a double, max() itself is not.
  const double low = static_cast<double>(std::numeric_limits<T>::min());
  // The minimum is a negative power of two, so negating it as a double gives max()+1 exactly, with
  // no integer overflow: 2147483648 for Int32.
  const double high = -low;
  // Must come before the cast, because casting a double that the integer type cannot hold is
  // undefined.
  if (!(rounded >= low && rounded < high)) ThrowOverflow<T>();
  return static_cast<T>(rounded);
}

// Accepts optional outer whitespace, one sign and decimal digits. "12.5" fails on format because
// parsing stops at the point. Error texts quote the raw input, before trimming.
template <class T>
T WholeFromText(std::string_view raw) {
  std::string_view text = TrimView(raw);
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars reads a leading '-' but not '+', so one plus is removed by hand. This test then
  // rejects what would be left of "++3" and "+-3", as well as a lone "+".
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) ThrowFormat(raw);
  T number = 0;
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Format is judged before range. from_chars runs past all the digits even when the number is too
  // large, so for Int32 "99999999999" is an overflow, but "99999999999x" is a format error.
  if (end != text.data() + text.size() || (code != std::errc() && code != std::errc::result_out_of_range)) ThrowFormat(raw);
  if (code == std::errc::result_out_of_range) ThrowOverflow<T>();
  return number;
}

// Null gives 0. A bool, list or map matches none of the branches and ends in the cast failure.
template <class T>
T Whole(const NativeValue& value) {
  if (value.IsNull()) return 0;
  if (const auto* v = value.If<int32_t>()) return static_cast<T>(*v);
  if (const auto* v = value.If<int64_t>()) {
    // Narrowing to Int32 would otherwise change the number silently; for Int64 the test always
    // passes.
    if (!std::in_range<T>(*v)) ThrowOverflow<T>();
    return static_cast<T>(*v);
  }
  if (const auto* v = value.If<float>()) return WholeFromReal<T>(*v);
  if (const auto* v = value.If<double>()) return WholeFromReal<T>(*v);
  if (const auto* v = value.If<std::string>()) return WholeFromText<T>(*v);
  ThrowCast(value, TargetName<T>());
}

// Writes lists as "[a, b]" and maps as "{k=v, k2=v2}", going down recursively. The depth test
// comes before the kind is looked at, so beyond the limit even a plain value shows as "...", and
// the recursion is bounded whatever the nesting.
void AppendText(std::string& out, const NativeValue& value, int depth) {
  if (depth > platform::native::AndroidConvertor::MaxDepth) {
    out += "...";
    return;
  }
  if (const auto* list = value.If<NativeList>()) {
    out += '[';
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i) out += ", ";
      AppendText(out, (*list)[i], depth + 1);
    }
    out += ']';
  } else if (const auto* map = value.If<NativeMap>()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : *map) {
      if (!first) out += ", ";
      first = false;
      out += key;
      out += '=';
      AppendText(out, item, depth + 1);
    }
    out += '}';
  } else {
    out += value.ToText();
  }
}

}  // namespace

std::string FullTypeName(std::string_view shortName) {
  return "mavo::varozu::ads::plexaads::" + std::string(shortName);
}

void ThrowNullMap() { throw ArgumentException("Map不能为null", "map"); }

void ThrowMissingKey(std::string_view key) { throw KeyNotFoundException("Map中缺少必要的键: " + std::string(key)); }

void ThrowCast(const NativeValue& value, std::string_view to) {
  throw InvalidCastException("Unable to cast object of type '" + std::string(value.TypeName()) + "' to type '" +
                             std::string(to) + "'.");
}

int64_t ToInt64(const NativeValue& value) { return Whole<int64_t>(value); }
int32_t ToInt32(const NativeValue& value) { return Whole<int32_t>(value); }

double ToDouble(const NativeValue& value) {
  if (value.IsNull()) return 0;
  if (const auto* v = value.If<int32_t>()) return *v;
  // Integers beyond 2^53 may lose their lowest digits here, as a double cannot hold them all.
  if (const auto* v = value.If<int64_t>()) return static_cast<double>(*v);
  double number = 0;
  if (const auto* v = value.If<float>()) {
    number = *v;
  } else if (const auto* v = value.If<double>()) {
    number = *v;
  } else if (const auto* v = value.If<std::string>()) {
    std::string_view text = TrimView(*v);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Only decimal forms: from_chars also reads "nan" and "inf".
    const bool decimal = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    });
    // The test looks at characters, not grammar: "1-2" passes it and is rejected below, when
    // parsing stops before the end of the text.
    if (!decimal) ThrowFormat(*v);
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), number);
    // "1e400" ends here, reported as out of range and not as bad format.
    if (code == std::errc::result_out_of_range) ThrowOverflow<double>();
    if (code != std::errc() || end != text.data() + text.size()) ThrowFormat(*v);
  } else {
    ThrowCast(value, "Double");
  }
  // Catches infinities and not-a-number that arrive as float or double values.
  if (!std::isfinite(number)) ThrowOverflow<double>();
  return number;
}

// Numbers count as true when they are not zero, but texts must spell true or false in any letter
// case, so the number 1 is true and the text "1" fails.
bool ToBoolean(const NativeValue& value) {
  if (value.IsNull()) return false;
  if (const auto* v = value.If<bool>()) return *v;
  if (const auto* v = value.If<int32_t>()) return *v != 0;
  if (const auto* v = value.If<int64_t>()) return *v != 0;
  if (value.Is<float>() || value.Is<double>()) {
    const double number = value.Is<float>() ? *value.If<float>() : *value.If<double>();
    // Not-a-number compares unequal to 0 and would otherwise read as true.
    if (std::isnan(number)) throw FormatException("NaN is not a valid Boolean.");
    return number != 0;
  }
  if (const auto* v = value.If<std::string>()) {
    const std::string_view text = TrimView(*v);
    // Only the input is lowered, so `word` must be given in lower case. The sizes are compared
    // first because equal() reads as many characters of `word` as the text has.
    auto same = [text](std::string_view word) {
      return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
             });
    };
    if (same("true")) return true;
    if (same("false")) return false;
    throw FormatException("String '" + *v + "' was not recognized as a valid Boolean.");
  }
  ThrowCast(value, "Boolean");
}

// Reuses the throwing parser and turns format and overflow failures alike into nullopt, so a
// caller cannot tell the two apart.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  try {
    return WholeFromText<int64_t>(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Lists and maps go through the depth-limited writer, starting at depth 0; other kinds use their
// own text form.
std::string ValueText(const NativeValue& value) {
  if (value.Is<NativeList>() || value.Is<NativeMap>()) {
    std::string text;
    AppendText(text, value, 0);
    return text;
  }
  return value.ToText();
}

std::string RequiredText(const NativeValue& value, std::string_view key) {
  if (value.IsNull()) throw InvalidOperationException(std::string(key) + "不能为null");
  return ValueText(value);
}

// Absent and null are treated alike, but an empty text is returned as an empty text, not as
// nullopt.
std::optional<std::string> OptionalText(const NativeMap& map, std::string_view key) {
  const NativeValue* value = Find(map, key);
  if (!value || value->IsNull()) return std::nullopt;
  return ValueText(*value);
}

bool IsBlank(std::string_view text) { return TrimView(text).empty(); }
std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

plexaads::AdType ParseAdType(std::optional<std::string_view> rawAdType) {
  if (!rawAdType || IsBlank(*rawAdType)) throw ArgumentException("AdType cannot be null or empty", "rawAdType");
  const std::string_view text = *rawAdType;
  constexpr std::string_view kNative = "native";
  // The alias is tried before the enum lookup, so "NATIVE" means the native interstitial.
  // Blankness is judged on trimmed text, but this comparison and the lookup use the text as given,
  // so " native " does not match the alias.
  if (text.size() == kNative.size() &&
      std::equal(text.begin(), text.end(), kNative.begin(),
                 [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
    return plexaads::AdType::NativeInterstitial;
  return ObjectConverter<plexaads::AdType>::ConvertToEnum(text);
}

// The value must be held as text: a platform held as an integer fails as a cast, while the same
// number written as text goes to the enum lookup.
AdPlatformType ParsePlatform(const NativeValue& value) {
  if (value.IsNull()) throw ArgumentException(ObjectConverter<AdPlatformType>::TypeName() + " is not a valid enum value", "source");
  const auto* text = value.If<std::string>();
  if (!text) ThrowCast(value, "String");
  return ObjectConverter<AdPlatformType>::ConvertToEnumIgnoreCase(*text);
}

std::string ErrorMessage(std::exception_ptr error) { return engine::ExceptionInfo::From(std::move(error)).message; }

// Builds the exception and returns it for the caller to throw. A null map is allowed and leaves
// only "targetType" in the context. The style is tested in order for each entry: null, the
// type-name key, maps by name, secret keys, then plain text.
AdObjectConversionException MapConversionFailure(std::string_view label, std::string_view typeName,
                                                 const NativeMap* map, std::exception_ptr inner,
                                                 const MapContextStyle& style) {
  ExceptionContext context;
  context.Set("targetType", FullTypeName(typeName));
  if (map) {
    for (const auto& [key, value] : *map) {
      std::string text;
      if (value.IsNull()) {
        text = "null";
      } else if (!style.typeNameKey.empty() && key == style.typeNameKey) {
        text = value.Is<NativeMap>() ? std::string(kDictionaryName) : std::string(value.TypeName());
      } else if (style.mapsByName && value.Is<NativeMap>()) {
        text = kDictionaryName;
      } else if (std::find(style.secretKeys.begin(), style.secretKeys.end(), key) != style.secretKeys.end()) {
        text = MaskSecret(ValueText(value));
      } else {
        text = ValueText(value);
      }
      context.Set("map_" + key, std::move(text));
    }
  }
  // The message must be built before the next statement moves `inner` away.
  std::string message = "从Map转换到" + std::string(label) + "失败: " + ErrorMessage(inner);
  return AdObjectConversionException(std::move(message), std::move(context), std::move(inner));
}

// Exactly 100 characters come back whole. With 101 ASCII characters the loop reaches index 100
// with the count at 100, and returns the first 100 followed by "...".
std::string CutForContext(std::string_view text) {
  constexpr std::size_t kLimit = 100;
  // Counted in characters, so a cut never splits one.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8, bytes of the form 10xxxxxx continue a character, so only first bytes are counted.
    // With three-byte characters the cut falls at byte 300.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == kLimit) return std::string(text.substr(0, i)) + "...";
    ++characters;
  }
  return std::string(text);
}

std::string MaskSecret(std::string_view value) { return StringExtensions::ToSecretString(value, 2); }

}  // namespace mavo::varozu::ads::plexaads::conversion
