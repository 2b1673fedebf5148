/*
 * Turns Unix and clock times into local text, maps keys to colour classes, switches state classes
 * and folds or trims text. The time functions funnel into TryParseUnixTime, which picks the unit,
 * and FormatLocal, which writes the text; an absent or non-positive Unix time travels as an empty
 * optional until an OrUnknown variant replaces it. The colour functions go from key to hash to
 * index to class name, and clear the old pool classes before adding one. Apart from the class
 * names, built once, nothing here keeps state.
 */
#include "devtools/diagnostics/AssistantUtils.h"

#include <cctype>

#include <ctime>

#include "engine/ui/elements/VisualElement.h"

namespace devtools {

namespace {
// Decodes UTF-8 by the lead byte, which gives the sequence length: E2 82 AC becomes the single
// unit 20AC. A bad lead byte yields U+FFFD and moves on one byte.
std::u16string ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    int n = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 0x6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 0xE) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 0x1E) { cp = c & 0x07; n = 4; }
    else { cp = 0xFFFD; }
    for (int k = 1; k < n; ++k) {
      // A missing or wrong continuation byte ends the sequence early and decoding resumes at that
      // byte: E2 41 gives U+FFFD, then "A".
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { cp = 0xFFFD; n = k; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(n);
    // Code points past the 16-bit range become a surrogate pair: 1F600 less 10000 is F600, which
    // splits into D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}
}  // namespace

std::string AssistantTimeFormatter::FormatLocal(ClockTime time) {
  return FormatLocal(std::chrono::time_point_cast<std::chrono::microseconds>(time));
}

std::string AssistantTimeFormatter::FormatLocal(TimePoint time) {
  // Floor, not truncation, so half a second before the epoch belongs to second -1 and not to
  // second 0.
  const std::time_t t = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count());
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, LocalDateTimeFormat, &local);
  return buffer;
}

// Tells the unit by magnitude: 1700000000, 1700000000000 and the same with three or six more zeros
// all give one moment. A threshold value itself belongs to the finer unit, so 100000000000 is read
// as milliseconds, a day in 1973.
std::optional<AssistantTimeFormatter::TimePoint> AssistantTimeFormatter::TryParseUnixTime(int64_t value) {
  using namespace std::chrono;
  if (value <= 0) return std::nullopt;
  TimePoint epoch{};
  if (value < MillisecondsThreshold) return epoch + seconds(value);
  if (value < MicrosecondsThreshold) return epoch + milliseconds(value);
  if (value < NanosecondsThreshold) return epoch + milliseconds(value / 1000) + microseconds(value % 1000);
  // Nanoseconds are cut to microseconds: 1700000000123456789 splits into 1700000000123 ms and 456
  // us, and the last 789 ns are dropped.
  return epoch + milliseconds(value / 1000000) + microseconds((value % 1000000) / 1000);
}

std::optional<std::string> AssistantTimeFormatter::FormatUnixTime(const std::string& prefix, std::optional<int64_t> value) {
  if (!value) return std::nullopt;
  auto time = TryParseUnixTime(*value);
  if (!time) return std::nullopt;
  return prefix + " " + FormatLocal(*time);
}

std::optional<std::string> AssistantTimeFormatter::FormatUnixTime(const std::string& prefix, std::optional<uint64_t> value) {
  // Checked before the cast, since larger values do not fit the signed type. The explicit
  // optional<int64_t> below selects the signed overload; passing value on would call this one
  // again.
  if (!value || *value > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return FormatUnixTime(prefix, std::optional<int64_t>(static_cast<int64_t>(*value)));
}

std::string AssistantTimeFormatter::FormatUnixTimeOrUnknown(const std::string& prefix, int64_t value) {
  return FormatUnixTime(prefix, std::optional<int64_t>(value)).value_or(prefix + " unknown");
}

std::optional<std::string> AssistantTimeFormatter::FormatDateTime(const std::string& prefix, std::optional<ClockTime> value) {
  if (!value) return std::nullopt;
  return prefix + " " + FormatLocal(*value);
}

std::string AssistantTimeFormatter::FormatDateTimeOrUnknown(const std::string& prefix, std::optional<ClockTime> value) {
  return FormatDateTime(prefix, value).value_or(prefix + " unknown");
}

const std::array<std::string, AssistantColorPoolIndex::Count>& AssistantColorPoolIndex::Classes() {
  // Built on the first call and kept, so the references that GetClass hands out stay valid.
  static const std::array<std::string, Count> classes = [] {
    std::array<std::string, Count> c;
    for (int i = 0; i < Count; ++i) c[static_cast<size_t>(i)] = std::string(ClassPrefix) + std::to_string(i);
    return c;
  }();
  return classes;
}

// Unsigned arithmetic wraps at 32 bits, as the hash needs, and the result is the same in every
// run. The key "a" hashes to 3826002220, which gives index 0. Changing the constants, the encoding
// or Count would recolour existing keys.
int AssistantColorPoolIndex::StableIndex(const std::string& key) {
  uint32_t hash = 2166136261u;
  for (char16_t unit : ToUtf16(key)) {
    hash ^= static_cast<uint16_t>(unit);
    hash *= 16777619u;
  }
  return static_cast<int>(hash % Count);
}

// The remainder of a negative number is negative or zero in C++, so it is lifted back into range:
// -1 gives 19, -20 gives 0 and 43 gives 3.
int AssistantColorPoolIndex::WrapIndex(int index) {
  const int r = index % Count;
  return r < 0 ? r + Count : r;
}

// Removes the whole pool, because the element does not tell which of its classes came from an
// earlier key.
void AssistantColorPoolIndex::Clear(engine::elements::VisualElement& element) {
  for (const auto& c : Classes()) element.RemoveFromClassList(c);
}

void AssistantColorPoolIndex::ApplyByKey(engine::elements::VisualElement& element, const std::string& key) {
  Clear(element);
  if (key.empty()) return;
  element.AddToClassList(GetClassForKey(key));
}

void AssistantColorPoolIndex::ApplyByIndex(engine::elements::VisualElement& element, int index) {
  Clear(element);
  element.AddToClassList(GetClass(index));
}

// The table drives both switching on and switching off, so a new state needs a row here to have
// any effect.
void AssistantStateIndex::Apply(engine::elements::VisualElement& element, AssistantVisualState state) {
  static const std::pair<AssistantVisualState, const char*> kClasses[] = {
      {AssistantVisualState::Pressed, "is-pressed"}, {AssistantVisualState::Disabled, "is-disabled"},
      {AssistantVisualState::Selected, "is-selected"}, {AssistantVisualState::Active, "is-active"},
      {AssistantVisualState::Error, "is-error"},     {AssistantVisualState::Warning, "is-warning"},
      {AssistantVisualState::Success, "is-success"}, {AssistantVisualState::Info, "is-info"}};
  for (const auto& [s, name] : kClasses) element.EnableInClassList(name, s == state);
}

std::string AssistantText::Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool AssistantText::EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // Lower changes bytes in place and keeps the length, so different sizes can be ruled out before
  // copying.
  return a.size() == b.size() && Lower(a) == Lower(b);
}

bool AssistantText::ContainsIgnoreCase(const std::string& value, const std::string& keyword) {
  if (value.empty() || keyword.empty() || keyword.size() > value.size()) return false;
  return Lower(value).find(Lower(keyword)) != std::string::npos;
}

// Narrows a range from both ends and leaves inner blanks alone: "  a b " gives "a b". For
// all-blank text the two ends meet and the result is empty.
std::string AssistantText::Trim(const std::string& text) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string AssistantText::NormalizeKeyword(const std::string& text) { return Trim(text); }

}  // namespace devtools
